// The threads one package load may use: a handle on the process's shared
// workers with this load's own thread count. The stages hand it the parts
// they read side by side; each run() is a batch of its own, so loads running
// at once on different threads never wait for each other's parts.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "opc/package/package_part.h"
#include "opc/package/task_runner.h"
#include "pptx/load/package_loader.h"

namespace vmq::pptx::load {

class LoadPool {
 public:
  // `threads` counts the caller too: a pool of 1 runs everything inline.
  // Fewer are used when the process has fewer workers to lend.
  explicit LoadPool(unsigned threads);

  unsigned threads() const { return threads_; }

  // Calls task(i) once for every i < count, spread over the workers and the
  // calling thread; returns when every call has finished. An exception
  // thrown by a task is rethrown here (the first one, after all have ended).
  void run(size_t count, const std::function<void(size_t)>& task);

  // Threads worth using on this machine: the hardware's count, capped at 8.
  static unsigned default_threads();

 private:
  unsigned threads_;
};

// A load's threads lent to work below the loader (a big part parsed in
// pieces), which asks only whether there is more than one.
class PoolRunner final : public opc::TaskRunner {
 public:
  explicit PoolRunner(LoadPool& pool) : pool_(pool) {}

  bool worth_threads(size_t tasks, uint64_t cost) const override { return tasks > 1 && pool_.threads() > 1; }
  void run(size_t count, const std::function<void(size_t)>& task) override { pool_.run(count, task); }

 private:
  LoadPool& pool_;
};

// How many threads one load of these parts should use under `options`, or 0
// when reading in turn is the better choice.
unsigned threads_for(const LoadOptions& options, const std::vector<opc::PackagePart>& parts);

// The load's threads lent to the container read, which inflates and checks
// the package's entries on them when there is enough of that work to pay.
class EntryReadRunner final : public opc::TaskRunner {
 public:
  explicit EntryReadRunner(const LoadOptions& options) : options_(options) {}

  bool worth_threads(size_t tasks, uint64_t cost) const override;
  void run(size_t count, const std::function<void(size_t)>& task) override;

 private:
  LoadOptions options_;
};

}  // namespace vmq::pptx::load

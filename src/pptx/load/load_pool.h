// A few worker threads owned by one package load: the stages hand it the
// independent parts of a folder and it runs them side by side. The pool is
// joined when it goes out of scope, so no thread outlives the load.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "opc/package/package_part.h"
#include "pptx/load/package_loader.h"

namespace vmq::pptx::load {

class LoadPool {
 public:
  // `threads` counts the caller too: a pool of 1 runs everything inline.
  explicit LoadPool(unsigned threads);
  ~LoadPool();
  LoadPool(const LoadPool&) = delete;
  LoadPool& operator=(const LoadPool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Calls task(i) once for every i < count, spread over the workers and the
  // calling thread; returns when every call has finished. An exception
  // thrown by a task is rethrown here (the first one, after all have ended).
  void run(size_t count, const std::function<void(size_t)>& task);

  // Threads worth using on this machine: the hardware's count, capped at 8.
  static unsigned default_threads();

 private:
  void work_loop();
  void drain();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  unsigned busy_ = 0;
  unsigned generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

// How many threads one load of these parts should use under `options`, or 0
// when reading in turn is the better choice.
unsigned threads_for(const LoadOptions& options, const std::vector<opc::PackagePart>& parts);

}  // namespace vmq::pptx::load

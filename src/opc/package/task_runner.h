// Spreads independent pieces of work over threads the caller owns, so the
// container layer can read entries side by side without owning threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vmq::opc {

class TaskRunner {
 public:
  // Whether `tasks` pieces of work of about `cost` bytes in all are worth
  // spreading; no means they run in turn on the calling thread.
  virtual bool worth_threads(size_t tasks, uint64_t cost) const = 0;
  // Calls task(i) once for every i < count, possibly side by side, and
  // returns when every call has ended. Tasks do not throw.
  virtual void run(size_t count, const std::function<void(size_t)>& task) = 0;

 protected:
  ~TaskRunner() = default;
};

}  // namespace vmq::opc

// The process's worker threads for work split into independent pieces (the
// parts of a package load, the slides of a package text). They are started
// the first time they are asked for and then wait for work; each call to
// run() is its own batch, so callers on different threads share the workers
// without waiting for one another's pieces. The calling thread works
// on its own batch too: a batch finishes even when every worker is busy
// elsewhere (or none could be started), so a busy pool never deadlocks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace vmq::pptx {

class WorkerPool {
 public:
  // The process's pool, built once on first use and never torn down, so a
  // load running while the process exits never meets a destroyed pool.
  static WorkerPool& shared();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Workers that can help a batch (0 in a child process after fork: the
  // workers were not copied into it, so batches run on the caller alone).
  unsigned workers() const;

  // Calls task(i) once for every i < count on the calling thread and at most
  // `helpers` workers; returns when every call has finished. task(0) runs on
  // the calling thread, first. The first exception a task throws is
  // rethrown here once all calls have ended.
  void run(size_t count, unsigned helpers, const std::function<void(size_t)>& task);

 private:
  struct Batch;

  explicit WorkerPool(unsigned workers);
  void work_loop();
  void drain(Batch& batch);
  void run_one(Batch& batch, size_t index);  // catching what it throws
  // Helps the newest open batch begun after `current` (one a task of
  // `current` may be waiting on), if any; false when there is none.
  bool help_newer(const Batch& current);
  void close(Batch& batch);  // with mutex_ held
  void publish_wanted();     // with mutex_ held
  // Returns with `lock` held once a batch is open; spins a while first.
  void wait_for_batch(std::unique_lock<std::mutex>& lock);

  static void before_fork();
  static void after_fork_in_parent();
  static void after_fork_in_child();

  // Guards everything below and the helper counts of every batch.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Batches that still take helpers, oldest first.
  std::vector<Batch*> open_;
  // Batches begun so far; also read without the mutex, as a hint that a
  // newer batch may be waiting for help.
  std::atomic<uint64_t> begun_{0};
  // Helpers the open batches still take, read without the mutex by idle
  // workers.
  std::atomic<size_t> wanted_{0};
  unsigned workers_ = 0;
};

}  // namespace vmq::pptx

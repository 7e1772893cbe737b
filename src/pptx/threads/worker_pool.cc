#include "pptx/threads/worker_pool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

namespace vmq::pptx {

namespace {

void relax_processor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The pool mutex is only ever held for a few instructions, but a thread that
// blocks on it in the kernel waits for its wake-up, tens of microseconds on a
// virtual machine: longer than a small batch takes. So it is tried for a few
// microseconds first; a holder that takes longer than that has likely been
// preempted, and blocking is then the better wait.
constexpr int kLockTries = 256;

template <typename Lockable>
void acquire(Lockable& lock) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (lock.try_lock()) return;
    relax_processor();
  }
  lock.lock();
}

std::unique_lock<std::mutex> acquired(std::mutex& mutex) {
  std::unique_lock lock(mutex, std::defer_lock);
  acquire(lock);
  return lock;
}

}  // namespace

// One call of run(). It lives on the caller's stack; a worker touches it only
// between joining (active_helpers + 1) and leaving (- 1), both under the pool
// mutex, and the caller returns only once it is closed and no helper is left.
struct WorkerPool::Batch {
  const std::function<void(size_t)>* task = nullptr;
  size_t count = 0;
  uint64_t serial = 0;  // order of beginning among all batches
  std::atomic<size_t> next{0};
  // Guarded by the pool mutex; active_helpers is also read without it, by a
  // caller waiting for its helpers to finish.
  unsigned helpers_wanted = 0;
  std::atomic<unsigned> active_helpers{0};
  std::exception_ptr failure;
  std::condition_variable helpers_left;
};

WorkerPool& WorkerPool::shared() {
  static WorkerPool* const pool = [] {
    const unsigned hardware = std::thread::hardware_concurrency();
    // The caller is one of the threads of a load, so at most 7 workers.
    auto* created = new WorkerPool(std::clamp(hardware, 1u, 8u) - 1);
    pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child);
    return created;
  }();
  return *pool;
}

WorkerPool::WorkerPool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) {
    try {
      // Detached: the pool outlives every load, so nothing ever joins them.
      std::thread([this] { work_loop(); }).detach();
    } catch (const std::system_error&) {
      break;  // the threads started so far are enough; callers work too
    }
    auto lock = acquired(mutex_);
    ++workers_;
  }
}

unsigned WorkerPool::workers() const {
  auto lock = acquired(mutex_);
  return workers_;
}

void WorkerPool::close(Batch& batch) {
  auto found = std::find(open_.begin(), open_.end(), &batch);
  if (found != open_.end()) open_.erase(found);
  publish_wanted();
}

void WorkerPool::publish_wanted() {
  size_t wanted = 0;
  for (const Batch* batch : open_) wanted += batch->helpers_wanted;
  wanted_.store(wanted, std::memory_order_relaxed);
}

// Stays awake until `done()` or until `until`, whichever comes first; used
// where a sleep and a wake-up through the kernel would cost more than the
// wait.
template <typename Done>
void spin_until(std::chrono::steady_clock::time_point until, Done&& done) {
  while (!done() && std::chrono::steady_clock::now() < until) {
    // Yielding, not pausing: the scheduler now and then puts a spinning
    // thread and a working one (a helper in its task, the caller) on one
    // processor, and a spinner that keeps it holds the other off for a
    // whole time slice, milliseconds, while the batch waits on it.
    std::this_thread::yield();
  }
}

// A load runs a few batches in quick succession (entries, parts, the pieces
// of a big part), and a caller opening deck after deck does only a few
// milliseconds of its own work between loads. A worker that finds no work
// stays awake this long before it sleeps, so the next batch needs no
// wake-up through the kernel: on a virtual machine each costs 50 to 150
// microseconds, more than the pieces of a small deck take, and a worker
// woken late takes a task just when the caller would be done. Spinning
// yields the processor to anything else that wants it.
constexpr auto kIdleSpin = std::chrono::milliseconds(10);

void WorkerPool::wait_for_batch(std::unique_lock<std::mutex>& lock) {
  if (!open_.empty()) return;
  lock.unlock();
  // Only a worker that sees a helper wanted tries the mutex, and never waits
  // for it: idle workers queueing on it would hold up the caller, which
  // needs it to open and close its batch. Work gone by the time the mutex
  // is ours (other workers took it) means spinning on, not sleeping, or the
  // next batch would have to wake this worker.
  spin_until(std::chrono::steady_clock::now() + kIdleSpin, [&] {
    if (wanted_.load(std::memory_order_relaxed) == 0 || !lock.try_lock()) return false;
    if (!open_.empty()) return true;
    lock.unlock();
    return false;
  });
  if (lock.owns_lock()) return;
  acquire(lock);
  wake_.wait(lock, [&] { return !open_.empty(); });
}

// When a caller has done its share of a batch, its helpers are usually in
// their last task, which in a big part can take a millisecond or two: it
// waits this long for them awake before it sleeps, so no wake-up through
// the kernel stands between their end and its return.
constexpr auto kFinishSpin = std::chrono::milliseconds(3);

void WorkerPool::run_one(Batch& batch, size_t index) {
  try {
    (*batch.task)(index);
  } catch (...) {
    auto lock = acquired(mutex_);
    if (!batch.failure) batch.failure = std::current_exception();
  }
}

void WorkerPool::drain(Batch& batch) {
  uint64_t begun = begun_.load(std::memory_order_relaxed);
  while (true) {
    const size_t index = batch.next.fetch_add(1, std::memory_order_relaxed);
    if (index >= batch.count) return;
    run_one(batch, index);
    // A batch begun meanwhile is usually the pieces of one of this batch's
    // tasks (a big part cut up): its caller waits on it, so it goes first.
    const uint64_t now = begun_.load(std::memory_order_relaxed);
    if (now != begun) {
      begun = now;
      while (help_newer(batch)) {
      }
    }
  }
}

bool WorkerPool::help_newer(const Batch& current) {
  auto lock = acquired(mutex_);
  Batch* newer = nullptr;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->serial > current.serial) {
      newer = *it;
      break;
    }
  }
  if (!newer) return false;
  ++newer->active_helpers;
  if (--newer->helpers_wanted == 0) close(*newer);
  else publish_wanted();
  lock.unlock();
  drain(*newer);
  acquire(lock);
  close(*newer);
  if (--newer->active_helpers == 0) newer->helpers_left.notify_all();
  return true;
}

void WorkerPool::work_loop() {
  auto lock = acquired(mutex_);
  while (true) {
    wait_for_batch(lock);
    Batch& batch = *open_.front();
    ++batch.active_helpers;
    if (--batch.helpers_wanted == 0) close(batch);
    else publish_wanted();
    lock.unlock();
    drain(batch);
    acquire(lock);
    // Every index is taken: no other worker should join it for nothing.
    close(batch);
    // Notified under the lock, so the caller cannot return (and destroy the
    // batch) before notify_all is done with it.
    if (--batch.active_helpers == 0) batch.helpers_left.notify_all();
  }
}

void WorkerPool::run(size_t count, unsigned helpers, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  Batch batch;
  batch.task = &task;
  batch.count = count;
  // The first task is the caller's: callers put first what must not wait
  // for a helper, such as a task that runs batches of its own.
  batch.next.store(1, std::memory_order_relaxed);
  {
    auto lock = acquired(mutex_);
    batch.serial = begun_.fetch_add(1, std::memory_order_relaxed) + 1;
    helpers = std::min<size_t>({helpers, workers_, count - 1});
    batch.helpers_wanted = helpers;
    if (helpers > 0) {
      open_.push_back(&batch);
      publish_wanted();
    }
  }
  for (unsigned i = 0; i < helpers; ++i) wake_.notify_one();
  run_one(batch, 0);
  drain(batch);
  std::exception_ptr failure;
  {
    auto lock = acquired(mutex_);
    close(batch);  // no helper joins from here on: the count only falls
    if (batch.active_helpers.load(std::memory_order_relaxed) != 0) {
      lock.unlock();
      spin_until(std::chrono::steady_clock::now() + kFinishSpin,
                 [&] { return batch.active_helpers.load(std::memory_order_relaxed) == 0; });
      // Taken again even when the count reached 0: the last helper leaves
      // it only after its notify, so the batch outlives every use of it.
      acquire(lock);
      batch.helpers_left.wait(lock, [&] { return batch.active_helpers.load(std::memory_order_relaxed) == 0; });
    }
    failure = batch.failure;
  }
  if (failure) std::rethrow_exception(failure);
}

// A fork while a worker holds the mutex would leave it locked for good in the
// child; holding it across the fork leaves it in a known state on both sides.
void WorkerPool::before_fork() { shared().mutex_.lock(); }

void WorkerPool::after_fork_in_parent() { shared().mutex_.unlock(); }

void WorkerPool::after_fork_in_child() {
  WorkerPool& pool = shared();
  // Only the forking thread exists here; the batches of other threads died
  // with them.
  pool.workers_ = 0;
  pool.open_.clear();
  pool.publish_wanted();
  pool.mutex_.unlock();
}

}  // namespace vmq::pptx

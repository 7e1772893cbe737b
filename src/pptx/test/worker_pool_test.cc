#include "pptx/threads/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vmq::pptx {
namespace {

// Every index runs exactly once, whatever mix of batch sizes and task lengths:
// short tasks end while the caller is still waiting awake, long ones after it
// has gone to sleep.
TEST(WorkerPool, EveryIndexRunsOnceInBatchesOfEverySize) {
  WorkerPool& pool = WorkerPool::shared();
  for (size_t count : {1u, 2u, 3u, 8u, 100u}) {
    for (auto pause : {std::chrono::microseconds(0), std::chrono::microseconds(300)}) {
      std::vector<std::atomic<int>> calls(count);
      pool.run(count, pool.workers(), [&](size_t i) {
        if (i % 2 == 1) std::this_thread::sleep_for(pause);
        calls[i].fetch_add(1);
      });
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << count << " " << i;
    }
  }
}

// Callers on several threads share the workers, and a task may start a batch
// of its own (a big part cut into pieces) without deadlock.
TEST(WorkerPool, ConcurrentAndNestedBatchesFinish) {
  WorkerPool& pool = WorkerPool::shared();
  std::atomic<size_t> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        pool.run(6, pool.workers(), [&](size_t) {
          pool.run(5, pool.workers(), [&](size_t) { total.fetch_add(1); });
        });
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(total.load(), 4u * 50u * 6u * 5u);
}

TEST(WorkerPool, FirstFailureIsRethrownAfterEveryTaskEnded) {
  WorkerPool& pool = WorkerPool::shared();
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.run(40, pool.workers(),
                        [&](size_t i) {
                          std::this_thread::sleep_for(std::chrono::microseconds(i % 3 * 100));
                          ended.fetch_add(1);
                          if (i % 7 == 3) throw std::runtime_error("task failed");
                        }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 40);
}

}  // namespace
}  // namespace vmq::pptx

#include "pptx/load/load_pool.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vmq::pptx::load {

LoadPool::LoadPool(unsigned threads) {
  const unsigned extra = threads > 1 ? threads - 1 : 0;
  workers_.reserve(extra);
  for (unsigned i = 0; i < extra; ++i) workers_.emplace_back([this] { work_loop(); });
}

LoadPool::~LoadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

unsigned LoadPool::default_threads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(hardware, 1u, 8u);
}

void LoadPool::drain() {
  // count_ and task_ only change while no thread is busy (see run).
  while (true) {
    const size_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= count_) return;
    try {
      (*task_)(index);
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
}

void LoadPool::work_loop() {
  unsigned seen = 0;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    ++busy_;
    lock.unlock();
    drain();
    lock.lock();
    if (--busy_ == 0) idle_.notify_all();
  }
}

void LoadPool::run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    // A worker that woke late for the previous job may still be leaving it.
    idle_.wait(lock, [&] { return busy_ == 0; });
    task_ = &task;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    failure_ = nullptr;
    ++generation_;
  }
  if (!workers_.empty() && count > 1) wake_.notify_all();
  drain();
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
    failure = failure_;
    failure_ = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
}

namespace {

// Threads pay off once there are a few parts of some size to share out.
constexpr size_t kMinPartsForThreads = 4;
constexpr uint64_t kMinXmlBytesForThreads = 256 * 1024;

bool worth_threads(const LoadOptions& options, const std::vector<opc::PackagePart>& parts) {
  if (!options.concurrent || options.max_threads == 1) return false;
  if (options.max_threads > 1) return true;
  size_t xml_parts = 0;
  uint64_t xml_bytes = 0;
  for (const opc::PackagePart& part : parts) {
    if (!std::string_view(part.path).ends_with(".xml")) continue;
    ++xml_parts;
    xml_bytes += part.bytes.size();
  }
  return xml_parts >= kMinPartsForThreads && xml_bytes >= kMinXmlBytesForThreads;
}

}  // namespace

unsigned threads_for(const LoadOptions& options, const std::vector<opc::PackagePart>& parts) {
  if (!worth_threads(options, parts)) return 0;
  return options.max_threads ? std::min(options.max_threads, 8u) : LoadPool::default_threads();
}

}  // namespace vmq::pptx::load

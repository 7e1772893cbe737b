#include "pptx/load/load_pool.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>

#include "pptx/threads/worker_pool.h"

namespace vmq::pptx::load {

LoadPool::LoadPool(unsigned threads) : threads_(1) {
  // A pool of one never needs the workers, so it never starts them.
  if (threads > 1) threads_ = std::min(threads, WorkerPool::shared().workers() + 1);
}

void LoadPool::run(size_t count, const std::function<void(size_t)>& task) {
  if (threads_ < 2 || count < 2) {
    // Same contract as the shared pool: every call runs, the first
    // exception is rethrown after the last.
    std::exception_ptr failure;
    for (size_t index = 0; index < count; ++index) {
      try {
        task(index);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  WorkerPool::shared().run(count, threads_ - 1, task);
}

unsigned LoadPool::default_threads() {
  // Counted once: each count reads the system's files again, which costs a
  // few percent of loading a small deck. The shared pool's size is fixed at
  // its start anyway.
  static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  return threads;
}

namespace {

// Threads pay off once there are a few parts of some size to share out.
// Workers stay awake between loads, so handing parts to them costs little.
constexpr size_t kMinPartsForThreads = 4;
constexpr uint64_t kMinXmlBytesForThreads = 16 * 1024;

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

// Inflating (or checking) this much takes long enough to repay sharing it
// out; the cost counts an inflated byte as several stored ones.
constexpr uint64_t kMinEntryCostForThreads = 32 * 1024;

unsigned thread_count(const LoadOptions& options) {
  return options.max_threads ? std::min(options.max_threads, 8u) : LoadPool::default_threads();
}

}  // namespace

bool EntryReadRunner::worth_threads(size_t tasks, uint64_t cost) const {
  if (!options_.concurrent || options_.max_threads == 1 || tasks < 2) return false;
  return options_.max_threads > 1 || cost >= kMinEntryCostForThreads;
}

void EntryReadRunner::run(size_t count, const std::function<void(size_t)>& task) {
  LoadPool(thread_count(options_)).run(count, task);
}

unsigned threads_for(const LoadOptions& options, const std::vector<opc::PackagePart>& parts) {
  if (!worth_threads(options, parts)) return 0;
  return thread_count(options);
}

}  // namespace vmq::pptx::load

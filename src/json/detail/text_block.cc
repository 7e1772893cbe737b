#include "json/detail/text_block.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vmq::json::detail {

namespace {

#if defined(__linux__)
// Blocks from this size on are mappings (malloc's largest threshold for
// serving blocks from the heap); the kernel backs their aligned 2 MiB
// stretches with huge pages where it can.
constexpr size_t kMapFrom = size_t{32} << 20;
constexpr size_t kMapStep = size_t{2} << 20;

size_t round_to_step(size_t n) { return (n + kMapStep - 1) / kMapStep * kMapStep; }

bool grow_mapped(TextBlock& block, size_t used, size_t want) {
  const size_t size = round_to_step(want);
  void* grown;
  if (block.mapped) {
    grown = mremap(block.data, block.capacity, size, MREMAP_MAYMOVE);
  } else {
    grown = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  }
  if (grown == MAP_FAILED) return false;
  madvise(grown, size, MADV_HUGEPAGE);  // advice only; a refusal changes nothing
  if (!block.mapped) {
    if (used) std::memcpy(grown, block.data, used);
    std::free(block.data);
  }
  block.data = static_cast<char*>(grown);
  block.capacity = size;
  block.mapped = true;
  return true;
}
#endif

}  // namespace

bool grow_text_block(TextBlock& block, size_t used, size_t want) {
#if defined(__linux__)
  if (want >= kMapFrom) return grow_mapped(block, used, want);
#endif
  void* grown = std::realloc(block.data, want);
  if (!grown) return false;
  block.data = static_cast<char*>(grown);
  block.capacity = want;
  return true;
}

void free_text_block(TextBlock& block) {
#if defined(__linux__)
  if (block.mapped) {
    munmap(block.data, block.capacity);
    block = TextBlock{};
    return;
  }
#endif
  std::free(block.data);
  block = TextBlock{};
}

}  // namespace vmq::json::detail

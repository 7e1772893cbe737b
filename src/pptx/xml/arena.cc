#include "pptx/xml/arena.h"

#include <algorithm>
#include <new>

namespace vmq::pptx {

struct alignas(std::max_align_t) XmlArena::Chunk {
  Chunk* next;
};

namespace {

// Chunks grow from small (most parts are small) to a size that stays below
// the allocator's mmap threshold. A request too large for that gets a chunk
// of its own, and the current chunk keeps serving the smaller ones.
constexpr size_t kFirstChunkBytes = 4096;
constexpr size_t kLargestChunkBytes = 96 * 1024;
constexpr size_t kOwnChunkBytes = kLargestChunkBytes / 4;

char* align_up(char* p, size_t align) {
  const auto at = (reinterpret_cast<uintptr_t>(p) + (align - 1)) & ~(uintptr_t{align} - 1);
  return reinterpret_cast<char*>(at);
}

}  // namespace

XmlArena::~XmlArena() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    ::operator delete(static_cast<void*>(chunks_));
    chunks_ = next;
  }
}

char* XmlArena::new_chunk(size_t usable) {
  if (usable > SIZE_MAX - sizeof(Chunk)) throw std::bad_alloc();
  auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + usable));
  chunk->next = chunks_;
  chunks_ = chunk;
  return reinterpret_cast<char*>(chunk) + sizeof(Chunk);
}

void* XmlArena::allocate_slow(size_t bytes, size_t align) {
  if (bytes > SIZE_MAX - align) throw std::bad_alloc();
  const size_t needed = bytes + align;
  if (needed > kOwnChunkBytes) return align_up(new_chunk(needed), align);
  const size_t usable = std::max(next_chunk_bytes_ == 0 ? kFirstChunkBytes : next_chunk_bytes_, needed);
  next_chunk_bytes_ = std::min(usable * 2, kLargestChunkBytes);
  char* begin = new_chunk(usable);
  char* at = align_up(begin, align);
  cursor_ = at + bytes;
  limit_ = begin + usable;
  return at;
}

}  // namespace vmq::pptx

// A chunked bump allocator for the arrays of one parsed tree. Blocks are
// never freed one by one: the whole arena goes at once, so tearing a parsed
// tree down frees a few chunks instead of one block per element.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::pptx {

class XmlArena {
 public:
  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena();

  // Uninitialised storage for `count` objects of `T`, aligned for `T`.
  template <class T>
  T* allocate(size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(allocate_bytes(count * sizeof(T), alignof(T)));
  }

 private:
  struct Chunk;
  void* allocate_bytes(size_t bytes, size_t align);
  void* allocate_slow(size_t bytes, size_t align);
  char* new_chunk(size_t usable);

  Chunk* chunks_ = nullptr;  // newest first
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  size_t next_chunk_bytes_ = 0;
};

inline void* XmlArena::allocate_bytes(size_t bytes, size_t align) {
  // `align` is a power of two no larger than max_align_t's.
  const auto at = (reinterpret_cast<uintptr_t>(cursor_) + (align - 1)) & ~(uintptr_t{align} - 1);
  const auto limit = reinterpret_cast<uintptr_t>(limit_);
  if (cursor_ != nullptr && at <= limit && bytes <= limit - at) {
    cursor_ = reinterpret_cast<char*>(at + bytes);
    return reinterpret_cast<void*>(at);
  }
  return allocate_slow(bytes, align);
}

}  // namespace vmq::pptx

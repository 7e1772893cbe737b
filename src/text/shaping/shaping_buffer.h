// ShapingBuffer: the shaper buffer a store reuses for its shapings, so each
// text does not set up and grow a buffer of its own. Reset before each use,
// it starts from the state a new buffer has. A long text gets a buffer of
// its own, so the store does not hold on to its arrays.
#pragma once

#include <hb.h>

#include <cstddef>

#include "text/support/borrow_flag.h"

namespace vmq::text {

inline constexpr size_t kMaxReusedBufferText = 16384;  // bytes of UTF-8

class ShapingBuffer {
 public:
  ShapingBuffer() = default;
  ~ShapingBuffer();
  ShapingBuffer(const ShapingBuffer&) = delete;
  ShapingBuffer& operator=(const ShapingBuffer&) = delete;

  // An empty, reset buffer for shaping one text of `text_bytes`.
  class Use {
   public:
    Use(ShapingBuffer& owner, size_t text_bytes);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    hb_buffer_t* get() const { return buffer_; }

   private:
    BorrowFlag::Exclusive borrow_;
    hb_buffer_t* buffer_;
    bool own_;  // a buffer for this text alone
  };

 private:
  hb_buffer_t* buffer_ = nullptr;  // made on first use
  BorrowFlag borrow_;
};

}  // namespace vmq::text

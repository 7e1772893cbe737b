#include "text/shaping/shaping_buffer.h"

namespace vmq::text {

ShapingBuffer::~ShapingBuffer() { hb_buffer_destroy(buffer_); }

ShapingBuffer::Use::Use(ShapingBuffer& owner, size_t text_bytes)
    : borrow_(owner.borrow_), own_(text_bytes > kMaxReusedBufferText) {
  if (own_) {
    buffer_ = hb_buffer_create();
    return;
  }
  if (owner.buffer_ == nullptr) owner.buffer_ = hb_buffer_create();
  buffer_ = owner.buffer_;
  // Properties, flags and contents back to a new buffer's; the allocated
  // arrays stay for the next text.
  hb_buffer_reset(buffer_);
}

ShapingBuffer::Use::~Use() {
  if (own_) hb_buffer_destroy(buffer_);
}

}  // namespace vmq::text

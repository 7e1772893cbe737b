// Bits written least significant first, as deflate packs them, through a
// 64-bit buffer. The caller reserves room for what a stretch of writes can
// produce; `flush` then stores whole bytes without further checks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vmq::raster {

class BitWriter {
 public:
  // Appends to `out` from its current size on.
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out), used_(out.size()) {}

  // Room for `bytes` more bytes, plus the 8 that `flush` stores at once.
  void reserve(size_t bytes) {
    const size_t need = used_ + bytes + 16;
    if (out_.size() < need) out_.resize(std::max(need, out_.size() + out_.size() / 2));
  }

  // At most 56 bits may be put between flushes.
  void put(uint64_t bits, unsigned count) {
    bits_ |= bits << count_;
    count_ += count;
  }

  // Stores the whole bytes of the buffer; fewer than 8 bits stay.
  void flush() {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_.data() + used_, &bits_, 8);
    } else {
      for (int i = 0; i < 8; ++i) out_[used_ + i] = static_cast<uint8_t>(bits_ >> (8 * i));
    }
    used_ += count_ >> 3;
    bits_ >>= count_ & ~7u;
    count_ &= 7;
  }

  // Pads with zero bits to the next byte boundary.
  void align() {
    flush();
    if (count_ > 0) put(0, 8 - count_);
    flush();
  }

  // Raw bytes; the writer must be aligned.
  void put_bytes(const uint8_t* data, size_t length) {
    if (length > 0) std::memcpy(out_.data() + used_, data, length);
    used_ += length;
  }

  unsigned pending_bits() const { return count_; }
  // Bytes written so far, from the start of `out`.
  size_t used() const { return used_; }
  // Cuts `out` to what was written; the writer must be aligned.
  void finish() { out_.resize(used_); }

 private:
  std::vector<uint8_t>& out_;
  size_t used_;
  uint64_t bits_ = 0;
  unsigned count_ = 0;
};

}  // namespace vmq::raster

// Bounds-checked little-endian reads over archive bytes. Every read of the
// outside buffer in the ZIP reader goes through here, so an out-of-range read
// turns into a failed cursor instead of a stray access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vmq::opc::zip {

class ByteCursor {
 public:
  ByteCursor(std::span<const uint8_t> bytes, uint64_t position) : bytes_(bytes), position_(position) {
    if (position_ > bytes_.size()) ok_ = false;
  }

  // False once any read ran past the end; later reads then return zeros.
  bool ok() const { return ok_; }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

  uint16_t u16() { return static_cast<uint16_t>(little_endian(2)); }
  uint32_t u32() { return static_cast<uint32_t>(little_endian(4)); }
  uint64_t u64() { return little_endian(8); }

  // A view of the next `size` bytes (empty and failed when they are not there).
  std::span<const uint8_t> take(uint64_t size) {
    if (!ok_ || size > remaining()) {
      ok_ = false;
      return {};
    }
    auto view = bytes_.subspan(static_cast<size_t>(position_), static_cast<size_t>(size));
    position_ += size;
    return view;
  }

  std::string_view take_text(uint64_t size) {
    auto view = take(size);
    return {reinterpret_cast<const char*>(view.data()), view.size()};
  }

  void skip(uint64_t size) { take(size); }

 private:
  uint64_t little_endian(unsigned width) {
    if (!ok_ || remaining() < width) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value |= uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += width;
    return value;
  }

  std::span<const uint8_t> bytes_;
  uint64_t position_;
  bool ok_ = true;
};

}  // namespace vmq::opc::zip

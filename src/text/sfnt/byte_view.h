// ByteView: big-endian reads from a font file the host handed in. Every read
// of those outside bytes goes through here and is bounds-checked here; a read
// past the end gives nothing instead of touching memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vmq::text {

class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  std::optional<uint16_t> u16(size_t offset) const {
    if (!fits(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
  }
  std::optional<int16_t> i16(size_t offset) const {
    auto value = u16(offset);
    if (!value) return std::nullopt;
    return static_cast<int16_t>(*value);
  }
  std::optional<uint32_t> u32(size_t offset) const {
    if (!fits(offset, 4)) return std::nullopt;
    return static_cast<uint32_t>(bytes_[offset]) << 24 | static_cast<uint32_t>(bytes_[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes_[offset + 2]) << 8 | static_cast<uint32_t>(bytes_[offset + 3]);
  }
  // The `length` bytes at `offset`, or nothing when they do not all lie inside.
  std::optional<ByteView> sub(size_t offset, size_t length) const {
    if (!fits(offset, length)) return std::nullopt;
    return ByteView(bytes_.subspan(offset, length));
  }

 private:
  bool fits(size_t offset, size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  std::span<const uint8_t> bytes_;
};

}  // namespace vmq::text

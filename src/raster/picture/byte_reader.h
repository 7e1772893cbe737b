// ByteReader: the one bounds-checked view of untrusted picture bytes that
// the project's own readers (EXIF, BMP) go through. Every read past the end
// fails instead of reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vmq::raster {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, bool little_endian = true)
      : bytes_(bytes), little_(little_endian) {}

  size_t size() const { return bytes_.size(); }
  void set_little_endian(bool little) { little_ = little; }
  bool has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }

  std::optional<uint8_t> u8(size_t at) const {
    if (!has(at, 1)) return std::nullopt;
    return bytes_[at];
  }
  std::optional<uint16_t> u16(size_t at) const {
    if (!has(at, 2)) return std::nullopt;
    return little_ ? uint16_t(bytes_[at] | (bytes_[at + 1] << 8)) : uint16_t((bytes_[at] << 8) | bytes_[at + 1]);
  }
  std::optional<uint32_t> u32(size_t at) const {
    if (!has(at, 4)) return std::nullopt;
    uint32_t a = bytes_[at], b = bytes_[at + 1], c = bytes_[at + 2], d = bytes_[at + 3];
    return little_ ? (a | (b << 8) | (c << 16) | (d << 24)) : ((a << 24) | (b << 16) | (c << 8) | d);
  }
  std::optional<int32_t> i32(size_t at) const {
    auto v = u32(at);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
  }
  // `count` bytes at `at`, or none when they are not all there.
  std::optional<std::span<const uint8_t>> bytes(size_t at, size_t count) const {
    if (!has(at, count)) return std::nullopt;
    return bytes_.subspan(at, count);
  }

 private:
  std::span<const uint8_t> bytes_;
  bool little_;
};

}  // namespace vmq::raster

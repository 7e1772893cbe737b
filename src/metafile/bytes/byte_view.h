// Bounds-checked little-endian reads over metafile bytes. Every read of the
// picture's bytes, from the file header down to a record's point array, goes
// through a ByteView: a read past the view's end yields zero and marks the
// view failed, and the record player refuses a record whose view failed.
// Offsets and sizes add in 64 bits, so no value from the bytes can wrap.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vmq::metafile {

// A point in the metafile's logical coordinates.
struct LogicalPoint {
  double x = 0, y = 0;
  bool operator==(const LogicalPoint&) const = default;
};

// Point arrays longer than this refuse their record before any allocation.
inline constexpr uint64_t kMaxPointsPerArray = 65536;

class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint64_t size() const { return bytes_.size(); }
  // False once any read or slice reached past the end.
  bool ok() const { return ok_; }
  void fail() const { ok_ = false; }

  // Whether `length` bytes from `offset` lie inside the view (no read made).
  bool holds(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  uint16_t u16(uint64_t offset) const { return static_cast<uint16_t>(little_endian(offset, 2)); }
  int16_t i16(uint64_t offset) const { return static_cast<int16_t>(u16(offset)); }
  uint32_t u32(uint64_t offset) const { return static_cast<uint32_t>(little_endian(offset, 4)); }
  int32_t i32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }
  float f32(uint64_t offset) const {
    const uint32_t bits = u32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // The `length` bytes from `offset` as a view of their own; an empty view
  // and a failed one here when they are not all there.
  ByteView slice(uint64_t offset, uint64_t length) const {
    if (!holds(offset, length)) {
      ok_ = false;
      return ByteView();
    }
    return ByteView(bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(length)));
  }

  // `count` points from `offset`: pairs of i16 when `short_points`, else of
  // i32. False (and the view failed) when the count passes
  // kMaxPointsPerArray or a point lies beyond the end; `out` is then empty.
  bool points(uint64_t offset, uint64_t count, bool short_points, std::vector<LogicalPoint>& out) const {
    out.clear();
    const uint64_t width = short_points ? 4 : 8;
    if (count > kMaxPointsPerArray || !holds(offset, count * width)) {
      ok_ = false;
      return false;
    }
    out.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t at = offset + i * width;
      if (short_points) {
        out.push_back({static_cast<double>(i16(at)), static_cast<double>(i16(at + 2))});
      } else {
        out.push_back({static_cast<double>(i32(at)), static_cast<double>(i32(at + 4))});
      }
    }
    return true;
  }

 private:
  uint64_t little_endian(uint64_t offset, unsigned width) const {
    if (!holds(offset, width)) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value |= uint64_t{bytes_[static_cast<size_t>(offset + i)]} << (8 * i);
    return value;
  }

  std::span<const uint8_t> bytes_;
  mutable bool ok_ = true;
};

}  // namespace vmq::metafile

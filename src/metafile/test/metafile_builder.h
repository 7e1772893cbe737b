// Tiny record builders for EMF and WMF test pictures, written byte by byte.
#pragma once

#include <cstdint>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "metafile/metafile.h"

namespace vmq::metafile::testing {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint64_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void put32(Bytes& out, uint64_t value) {
  put16(out, value & 0xFFFF);
  put16(out, (value >> 16) & 0xFFFF);
}
inline void patch32(Bytes& out, size_t at, uint64_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// The bits of an f32 parameter.
inline int64_t f32_bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct EmfHeader {
  int32_t bounds[4] = {0, 0, 99, 99};  // inclusive device bounds
  int32_t frame[4] = {0, 0, 0, 0};     // 0.01 mm
  int32_t device[2] = {0, 0};          // pixels
  int32_t millimetres[2] = {0, 0};
  uint16_t handles = 1;
};

class EmfBuilder {
 public:
  explicit EmfBuilder(const EmfHeader& header = {}) {
    put32(bytes_, 1);
    put32(bytes_, 88);
    for (int32_t v : header.bounds) put32(bytes_, static_cast<uint32_t>(v));
    for (int32_t v : header.frame) put32(bytes_, static_cast<uint32_t>(v));
    put32(bytes_, 0x464D4520);
    put32(bytes_, 0x10000);  // version
    put32(bytes_, 0);        // total bytes, patched at the end
    put32(bytes_, 0);        // record count, patched at the end
    put16(bytes_, header.handles);
    put16(bytes_, 0);
    put32(bytes_, 0);  // description length
    put32(bytes_, 0);  // description offset
    put32(bytes_, 0);  // palette entries
    for (int32_t v : header.device) put32(bytes_, static_cast<uint32_t>(v));
    for (int32_t v : header.millimetres) put32(bytes_, static_cast<uint32_t>(v));
    records_ = 1;
  }

  // A record of 32-bit parameters (their low 32 bits).
  EmfBuilder& record(uint32_t type, std::initializer_list<int64_t> params = {}) {
    return record(type, std::vector<int64_t>(params));
  }
  EmfBuilder& record(uint32_t type, const std::vector<int64_t>& params) {
    put32(bytes_, type);
    put32(bytes_, 8 + 4 * params.size());
    for (int64_t v : params) put32(bytes_, static_cast<uint64_t>(v));
    ++records_;
    return *this;
  }
  // A record whose body is given as bytes (padded to four).
  EmfBuilder& raw(uint32_t type, Bytes body) {
    while (body.size() % 4 != 0) body.push_back(0);
    put32(bytes_, type);
    put32(bytes_, 8 + body.size());
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    ++records_;
    return *this;
  }
  // A point record (bounds, count, points); 16-bit points for the ...16 types.
  EmfBuilder& poly(uint32_t type, const std::vector<std::pair<int, int>>& points, bool short_points = false) {
    std::vector<int64_t> params = {0, 0, 0, 0, static_cast<int64_t>(points.size())};
    if (short_points) {
      for (auto [x, y] : points) params.push_back((x & 0xFFFF) | (int64_t{y & 0xFFFF} << 16));
    } else {
      for (auto [x, y] : points) params.push_back(x), params.push_back(y);
    }
    return record(type, params);
  }
  EmfBuilder& rectangle(int l, int t, int r, int b) { return record(43, {l, t, r, b}); }

  Bytes finish(uint32_t eof_size = 20) {
    Bytes out = bytes_;
    put32(out, 14);
    put32(out, eof_size);
    for (uint32_t i = 8; i < eof_size; i += 4) put32(out, i == 16 ? eof_size : 0);
    patch32(out, 48, out.size());
    patch32(out, 52, records_ + 1);
    return out;
  }
  Bytes without_eof() const { return bytes_; }

 private:
  Bytes bytes_;
  uint64_t records_ = 0;
};

struct WmfHeader {
  std::optional<std::array<int16_t, 4>> placeable;  // left, top, right, bottom
  uint16_t objects = 0;
};

class WmfBuilder {
 public:
  explicit WmfBuilder(const WmfHeader& header = {}) {
    if (header.placeable) {
      put32(bytes_, 0x9AC6CDD7);
      put16(bytes_, 0);
      for (int16_t v : *header.placeable) put16(bytes_, static_cast<uint16_t>(v));
      put16(bytes_, 1440);
      put32(bytes_, 0);
      put16(bytes_, 0);
    }
    start_ = bytes_.size();
    put16(bytes_, 1);
    put16(bytes_, 9);
    put16(bytes_, 0x300);
    put32(bytes_, 0);  // size in words, patched
    put16(bytes_, header.objects);
    put32(bytes_, 0);  // largest record
    put16(bytes_, 0);
  }

  // A record of 16-bit parameters (their low 16 bits).
  WmfBuilder& record(uint16_t function, std::initializer_list<int64_t> params = {}) {
    return record(function, std::vector<int64_t>(params));
  }
  WmfBuilder& record(uint16_t function, const std::vector<int64_t>& params) {
    put32(bytes_, 3 + params.size());
    put16(bytes_, function);
    for (int64_t v : params) put16(bytes_, static_cast<uint64_t>(v) & 0xFFFF);
    return *this;
  }
  // META_RECTANGLE and META_ELLIPSE lay out bottom, right, top, left.
  WmfBuilder& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }

  Bytes finish(bool with_end = true) {
    Bytes out = bytes_;
    if (with_end) {
      put32(out, 3);
      put16(out, 0);
    }
    patch32(out, start_ + 6, (out.size() - start_) / 2);
    return out;
  }

 private:
  Bytes bytes_;
  size_t start_ = 0;
};

}  // namespace vmq::metafile::testing

// SipHash-1-3 (one compression round, three finalisation rounds), 64-bit
// digest, fed incrementally. The picture store keys pictures with keys 0, 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::raster {

class SipHasher13 {
 public:
  explicit SipHasher13(uint64_t k0 = 0, uint64_t k1 = 0);
  void write(const void* data, size_t length);
  void write_u64_le(uint64_t v);
  void write_u8(uint8_t v) { write(&v, 1); }
  uint64_t finish() const;

 private:
  void compress(uint64_t m);
  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;  // pending bytes, little-endian
  size_t ntail_ = 0;
  uint64_t length_ = 0;
};

}  // namespace vmq::raster

// One deflate block from the symbols of the match finder: the block is
// written with dynamic codes, the fixed codes or stored, whichever is the
// fewest bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/deflate/bit_writer.h"
#include "raster/deflate/deflate_tables.h"

namespace vmq::raster {

// Symbols of one block and their counts. A literal is its byte; a match has
// the top bit set, (length - 3) in bits 16..23 and (distance - 1) below.
class BlockSymbols {
 public:
  explicit BlockSymbols(size_t capacity);

  void literal(uint8_t byte) {
    items_[size_++] = byte;
    ++litlen_[byte];
  }
  void match(uint32_t length, uint32_t distance);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  // Writes the block, `raw` being the bytes it stands for.
  void write(const uint8_t* raw, size_t raw_length, bool final, BitWriter& out);

 private:
  std::vector<uint32_t> items_;
  size_t size_ = 0;
  uint32_t litlen_[286] = {};
  uint32_t distance_[30] = {};
};

inline void BlockSymbols::match(uint32_t length, uint32_t distance) {
  items_[size_++] = 0x80000000u | ((length - 3) << 16) | (distance - 1);
  ++litlen_[257 + kLengthCode[length - 3]];
  ++distance_[distance_code(distance - 1)];
}

}  // namespace vmq::raster

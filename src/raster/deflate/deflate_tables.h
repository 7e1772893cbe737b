// The length and distance tables of deflate (RFC 1951, 3.2.5), built at
// compile time.
#pragma once

#include <array>
#include <cstdint>

namespace vmq::raster {

inline constexpr uint32_t kMaxMatch = 258;
inline constexpr uint32_t kMaxDistance = 32768;

inline constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                           33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Length symbol less 257 of each length less 3.
inline constexpr std::array<uint8_t, 256> kLengthCode = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned code = 0; code < 29; ++code) {
    const unsigned last = code + 1 < 29 ? kLengthBase[code + 1] - 1u : 258u;
    for (unsigned length = kLengthBase[code]; length <= last && length <= 258; ++length) table[length - 3] = uint8_t(code);
  }
  table[255] = 28;  // 258 has a code of its own, not 284 with all extra bits set
  return table;
}();

// Distance code of each distance less 1: the first 256 directly, the rest
// by their bits above the lowest 7 (codes from 16 on span multiples of 128).
inline constexpr std::array<uint8_t, 512> kDistanceCode = [] {
  std::array<uint8_t, 512> table{};
  for (unsigned code = 0; code < 30; ++code) {
    const unsigned first = kDistanceBase[code] - 1u, last = code + 1 < 30 ? kDistanceBase[code + 1] - 2u : 32767u;
    for (unsigned d = first; d <= last; ++d) {
      if (d < 256) table[d] = uint8_t(code);
      else table[256 + (d >> 7)] = uint8_t(code);
    }
  }
  return table;
}();

inline unsigned distance_code(uint32_t distance_less_one) {
  return distance_less_one < 256 ? kDistanceCode[distance_less_one] : kDistanceCode[256 + (distance_less_one >> 7)];
}

}  // namespace vmq::raster

#include "json/detail/utf8.h"

#include <cstring>

namespace vmq::json::detail {

bool valid_utf8(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size) {
    // Skip ASCII eight bytes at a time.
    if (i + 8 <= size) {
      uint64_t x;
      std::memcpy(&x, data + i, 8);
      if ((x & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    uint8_t c = data[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (size - i <= need) return false;
    if (data[i + 1] < lo || data[i + 1] > hi) return false;
    for (size_t k = 2; k <= need; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) return false;
    }
    i += need + 1;
  }
  return true;
}

bool decimal_magnitude_positive(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  // Position of the first non-zero digit relative to the decimal point.
  long long int_digits = 0;
  long long leading_fraction_zeros = 0;
  bool seen_nonzero = false;
  bool in_fraction = false;
  for (; p < last && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (!in_fraction) {
      if (seen_nonzero || *p != '0') {
        seen_nonzero = true;
        ++int_digits;
      }
    } else if (!seen_nonzero) {
      if (*p == '0') {
        ++leading_fraction_zeros;
      } else {
        seen_nonzero = true;
      }
    }
  }
  long long exponent = 0;
  if (p < last) {
    ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p < last; ++p) {
      if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
    }
    if (negative) exponent = -exponent;
  }
  long long magnitude = int_digits > 0 ? int_digits - 1 + exponent : -(leading_fraction_zeros + 1) + exponent;
  return magnitude > 0;
}

}  // namespace vmq::json::detail

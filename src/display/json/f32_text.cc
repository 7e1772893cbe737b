/*
 * Turns a float into JSON number text by taking the shortest scientific digits from std::to_chars
 * and laying them out again under its own rules. append_f32 splits that text into sign, digits and
 * exponent, and the exponent then selects fixed or exponent notation. format_f32 runs it on a
 * local buffer and copies the result.
 */
#include "display/json/f32_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace vmq::display {

size_t append_f32(float value, char* out) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return 4;
  }
  // Shortest digits in scientific form: "-d.ddde+XX".
  char sci[32];
  const auto [end, ec] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  if (ec != std::errc()) {
    std::memcpy(out, "null", 4);
    return 4;
  }
  const char* p = sci;
  char* o = out;
  if (*p == '-') *o++ = *p++;
  char digits[16];
  size_t count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  // std::from_chars accepts a minus sign but no plus, so a '+' is stepped over first.
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  // Trailing zeros carry no digit ("0e+00" keeps its one zero).
  while (count > 1 && digits[count - 1] == '0') --count;

  if (exponent >= -6 && exponent <= 12) {
    if (exponent < 0) {
      *o++ = '0';
      *o++ = '.';
      // 0.00015 has digits "15" and exponent -4, so three zeros go in before them.
      for (int i = -1; i > exponent; --i) *o++ = '0';
      std::memcpy(o, digits, count);
      o += count;
    } else {
      // 1500 has digits "15" and exponent 3: whole is 4, two places are padded, giving "1500.0".
      const size_t whole = static_cast<size_t>(exponent) + 1;
      for (size_t i = 0; i < whole; ++i) *o++ = i < count ? digits[i] : '0';
      *o++ = '.';
      if (count > whole) {
        std::memcpy(o, digits + whole, count - whole);
        o += count - whole;
      } else {
        *o++ = '0';
      }
    }
    return static_cast<size_t>(o - out);
  }
  *o++ = digits[0];
  if (count > 1) {
    *o++ = '.';
    std::memcpy(o, digits + 1, count - 1);
    o += count - 1;
  }
  *o++ = 'e';
  *o++ = exponent < 0 ? '-' : '+';
  o = std::to_chars(o, o + 8, exponent < 0 ? -exponent : exponent).ptr;
  return static_cast<size_t>(o - out);
}

std::string format_f32(float value) {
  char buf[32];
  return std::string(buf, append_f32(value, buf));
}

}  // namespace vmq::display

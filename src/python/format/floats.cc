#include "python/format/floats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vmq::python {

namespace {

// The shortest round-trip digits of a finite, non-zero magnitude:
// value = 0.d1 d2 d3 ... times 10^(exponent + 1), i.e. d1.d2d3 x 10^exponent.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

template <class Float>
ShortestDigits shortest_digits(Float magnitude) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific);
  (void)error;  // 64 bytes always suffice for a float in scientific form
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  ShortestDigits out;
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

std::string positional(const ShortestDigits& d, bool force_fraction) {
  std::string out;
  const int length = static_cast<int>(d.digits.size());
  if (d.exponent >= 0) {
    const int integer_digits = d.exponent + 1;
    if (length <= integer_digits) {
      out = d.digits + std::string(static_cast<std::size_t>(integer_digits - length), '0');
      if (force_fraction) out += ".0";
    } else {
      out = d.digits.substr(0, static_cast<std::size_t>(integer_digits)) + "." +
            d.digits.substr(static_cast<std::size_t>(integer_digits));
    }
  } else {
    out = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  }
  return out;
}

template <class Float>
std::string display(Float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  return sign + positional(shortest_digits(std::fabs(value)), false);
}

}  // namespace

std::string display_float(double value) { return display(value); }
std::string display_float(float value) { return display(value); }

std::string debug_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0.0";
  const double magnitude = std::fabs(value);
  const ShortestDigits d = shortest_digits(magnitude);
  if (magnitude >= 1e-4 && magnitude < 1e16) return sign + positional(d, true);
  std::string out = sign + d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  return out + "e" + std::to_string(d.exponent);
}

}  // namespace vmq::python

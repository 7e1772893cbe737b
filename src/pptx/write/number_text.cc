/*
 * Turns doubles into the decimal attribute text the package writer stores; the two text functions
 * that take a double both go through rounded_integer, so rounding, saturation and NaN are settled
 * in one place.
 */
#include "pptx/write/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vmq::pptx::write {

int64_t rounded_integer(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);  // halves away from zero
  // 2^63 is the first double past the range; every double below it converts.
  constexpr double kTop = 9223372036854775808.0;
  if (rounded >= kTop) return std::numeric_limits<int64_t>::max();
  // The lower test is strict because -2^63 itself fits the type.
  if (rounded < -kTop) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

std::string format_integer(int64_t value) { return std::to_string(value); }

std::string scaled_integer_text(double value, double scale) { return format_integer(rounded_integer(value * scale)); }

std::string guide_formula(double fraction) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  // 0.5 gives "val 50000". The limits are symmetric, so the lowest value is -2147483647, not
  // -2147483648.
  const int64_t value = std::clamp(rounded_integer(fraction * 100000), -kLargest, kLargest);
  return "val " + format_integer(value);
}

}  // namespace vmq::pptx::write

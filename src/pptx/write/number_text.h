// How the package writer turns numbers into attribute text: a float is
// rounded half away from zero and saturated to the signed 64-bit range (NaN
// gives 0), then written in plain decimal.
#pragma once

#include <cstdint>
#include <string>

namespace vmq::pptx::write {

int64_t rounded_integer(double value);

// Decimal, "-" for negatives, no sign, spaces or leading zeros otherwise.
std::string format_integer(int64_t value);

// format_integer(rounded_integer(value * scale)).
std::string scaled_integer_text(double value, double scale);

// The formula of a preset-geometry guide: "val {}" with the fraction in
// 1/100000, held to the 32-bit range a saved guide can carry.
std::string guide_formula(double fraction);

}  // namespace vmq::pptx::write

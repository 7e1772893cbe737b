// The text of a 32-bit float in the display list: the shortest decimal that
// reads back as the same float; fixed notation for decimal exponents -6 to
// 12 (always a digit after the point: 0.0, 960.0, 0.000001,
// 1000000000000.0), exponent notation with a signed exponent otherwise
// (1e-7, 1.5e+13); "null" for NaN and the infinities.
#pragma once

#include <cstddef>
#include <string>

namespace vmq::display {

// Writes the text at `out` (room for 32 bytes) and returns its length.
size_t append_f32(float value, char* out);
std::string format_f32(float value);

}  // namespace vmq::display

// PNG row filtering for 4-byte RGBA pixels: the four candidates Up, Sub,
// Average and Paeth of one row and the choice between them. The choice is
// made in one pass over the row; where SSE2 is there, sixteen bytes at a
// time, with the same bytes and the same choice as plain code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::raster {

// PNG filter types, as written before each row.
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// The filter for a row of straight RGBA bytes: Up, Sub, Average, Paeth
// tried in that order, sum of absolute signed bytes, a zero sum taken at
// once, ties to the later candidate. `previous` is all zeros for row 0.
// Writes the filtered bytes to `out` (same length as `row`); `scratch`
// holds 3 × length bytes.
PngFilter choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t length, uint8_t* out,
                            uint8_t* scratch);

}  // namespace vmq::raster

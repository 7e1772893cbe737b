// Shadow blur: three rounds of a horizontal and a vertical box blur, an
// integer approximation of a Gaussian at constant cost per pixel. Works on
// 4-byte pixels, every byte blurred alike, so premultiplied pixels in any
// channel order stay consistent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::raster {

inline constexpr uint32_t kMaxBlurRadius = 128;

// Box blur of `rows` rows of `length` pixels from `source` into `dest`,
// window 2r + 1, clamped at the ends, rounded to nearest.
void box_blur_rows(const uint8_t* source, uint8_t* dest, size_t length, size_t rows, uint32_t r);

// Blurs width × height pixels in place. False when the scratch buffer could
// not be had (the buffer is then unchanged).
bool blur_pixels(uint8_t* pixels, size_t width, size_t height, uint32_t r);

// The blur radius of a shadow: b = blur × scale × 0.5; 0 when b is not
// finite or at most 0.5, else b rounded (halves away from zero), at most 128.
uint32_t shadow_blur_radius(float blur, float scale);

}  // namespace vmq::raster

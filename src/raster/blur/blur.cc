#include "raster/blur/blur.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace vmq::raster {

void box_blur_rows(const uint8_t* source, uint8_t* dest, size_t length, size_t rows, uint32_t r) {
  if (length == 0) return;
  const uint32_t window = 2 * r + 1;
  const size_t last = length - 1;
  for (size_t row = 0; row < rows; ++row) {
    const uint8_t* p = source + row * length * 4;
    uint8_t* out = dest + row * length * 4;
    for (int c = 0; c < 4; ++c) {
      uint32_t sum = (r + 1) * p[c];
      for (uint32_t j = 1; j <= r; ++j) sum += p[std::min<size_t>(j, last) * 4 + c];
      for (size_t k = 0; k < length; ++k) {
        out[k * 4 + c] = static_cast<uint8_t>((sum + r) / window);
        sum += p[std::min<size_t>(k + r + 1, last) * 4 + c];
        sum -= p[(k >= r ? k - r : 0) * 4 + c];
      }
    }
  }
}

namespace {

// Row j, column i of `source` (rows of `length` pixels) to row i, column j.
void transpose(const uint8_t* source, uint8_t* dest, size_t length, size_t rows) {
  for (size_t j = 0; j < rows; ++j) {
    for (size_t i = 0; i < length; ++i) {
      std::memcpy(dest + (i * rows + j) * 4, source + (j * length + i) * 4, 4);
    }
  }
}

}  // namespace

bool blur_pixels(uint8_t* pixels, size_t width, size_t height, uint32_t r) {
  if (r == 0 || width == 0 || height == 0) return true;
  const size_t bytes = width * height * 4;
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[bytes]());
  if (!scratch) return false;
  for (int round = 0; round < 3; ++round) {
    box_blur_rows(pixels, scratch.get(), width, height, r);
    transpose(scratch.get(), pixels, width, height);
    box_blur_rows(pixels, scratch.get(), height, width, r);
    transpose(scratch.get(), pixels, height, width);
  }
  return true;
}

uint32_t shadow_blur_radius(float blur, float scale) {
  float b = blur * scale * 0.5f;
  if (!std::isfinite(b) || b <= 0.5f) return 0;
  float rounded = std::round(b);
  if (rounded > float(kMaxBlurRadius)) return kMaxBlurRadius;
  return static_cast<uint32_t>(rounded);
}

}  // namespace vmq::raster

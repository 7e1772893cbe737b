// Colours of the rasteriser: four straight f32 channels in 0..1, read from
// the display list's colour texts by the one parser below.
#pragma once

#include <string_view>

#include "raster/core/raster_error.h"

namespace vmq::raster {

struct RgbaColor {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const RgbaColor&) const = default;
};

// "transparent" (any case), "#rgb", "#rgba", "#rrggbb", "#rrggbbaa";
// anything else fails with "bad color: {text}".
RasterResult<RgbaColor> parse_paint_color(std::string_view text);

// A channel as a byte: × 255, halves away from zero, clamped.
unsigned char color_byte(float channel);

// (t + ((t + 128) >> 8) + 128) >> 8: t / 255 to the nearest integer, the
// product of two bytes as one byte.
inline unsigned mul_div_255(unsigned a, unsigned b) {
  unsigned t = a * b;
  return (t + ((t + 128) >> 8) + 128) >> 8;
}

}  // namespace vmq::raster

// Draws a vector tree with Cairo into an unpremultiplied RGBA8 raster.
#pragma once

#include <cstdint>
#include <vector>

#include "svg/rejection.h"
#include "svg/tree.h"

namespace vmq::svg {

struct SvgRaster {
  SvgRejection code = kAccepted;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // unpremultiplied, rows of width × 4 bytes
};

SvgRaster rasterize_svg(const SvgTree& tree, uint32_t width, uint32_t height);

// Premultiplied (r, g, b, a) to straight alpha, as the drawing hands it on: a
// colour byte above its alpha is left as it is.
void unpremultiply_pixel(uint8_t* rgba);

}  // namespace vmq::svg

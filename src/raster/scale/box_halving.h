// Exact power-of-two reduction of a premultiplied picture: each step halves
// it along x, y or both by averaging 2 or 4 pixels per channel (rounding
// halves up). Every pixel of the result covers exactly two (or 2 × 2) of
// the source's, so the result maps onto the source by a factor of two; an
// odd last column or row averages its edge pixel with itself.
#pragma once

#include "raster/core/canvas.h"
#include "raster/scale/pixel_view.h"

namespace vmq::raster {

// The picture halved `levels_x` times along x and `levels_y` times along y
// (each at most while the side is above 1 pixel); null when a surface could
// not be made.
SurfacePtr halve_picture(const PixelView& source, unsigned levels_x, unsigned levels_y);

}  // namespace vmq::raster

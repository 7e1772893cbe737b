// Separable resampling of a premultiplied picture onto whole device pixels,
// for pictures drawn without rotation or skew: each axis maps by
// device = scale × source + offset (a negative scale mirrors). Every device
// pixel centre takes a Catmull-Rom kernel, stretched by the reduction
// factor when the picture shrinks (so every source pixel under the pixel
// counts), over the source pixels near it; the picture's edge pixels repeat
// beyond it. Integer arithmetic throughout: equal inputs give equal pixels.
#pragma once

#include <cstdint>

#include "raster/core/canvas.h"
#include "raster/scale/pixel_view.h"

namespace vmq::raster {

struct AxisMap {
  double scale = 1;  // device pixels per source pixel, not 0
  double offset = 0;
};

// Device pixels [x, x + width) × [y, y + height).
struct PixelGrid {
  int32_t x = 0, y = 0;
  uint32_t width = 0, height = 0;
  bool operator==(const PixelGrid&) const = default;
};

// The picture on the grid, a surface of grid.width × grid.height whose
// pixel (0, 0) is device pixel (grid.x, grid.y); null when it could not be
// made. Channels are clamped to 0..255 and colours to their alpha, so the
// result is valid premultiplied data even where the kernel overshoots.
SurfacePtr resample_to_grid(const PixelView& source, const AxisMap& x, const AxisMap& y, const PixelGrid& grid);

}  // namespace vmq::raster

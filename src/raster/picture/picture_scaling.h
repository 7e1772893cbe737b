// The pixels a stored picture is drawn from. A picture drawn much smaller
// than its pixels is first reduced by exact power-of-two box averaging;
// drawn without rotation or skew, it is then resampled onto the device
// grid by our own separable filter and drawn pixel for pixel, otherwise the
// reduction goes to Cairo's best filter. Both kinds of derived pixels are
// kept in the deck's ScaledPictureCache.
#pragma once

#include <memory>
#include <optional>

#include "raster/core/canvas.h"
#include "raster/core/geometry.h"
#include "raster/core/raster_error.h"
#include "raster/picture/picture_store.h"
#include "raster/scale/scaled_picture_cache.h"

namespace vmq::raster {

struct PictureSource {
  SurfacePtr surface;
  Transform to_device;  // the surface's pixels to device pixels
  cairo_filter_t filter = CAIRO_FILTER_BEST;
};

// The source for drawing `picture` under `p` (picture pixels to device
// pixels) onto a target of target_width × target_height; none when no part
// of the picture lands on the target. Out of memory is an error.
RasterResult<std::optional<PictureSource>> picture_source(ScaledPictureCache& cache,
                                                          const std::shared_ptr<const StoredPicture>& picture,
                                                          const Transform& p, int target_width, int target_height);

// How many times a side of `size` pixels, `source_per_device` of them to a
// device pixel, can be halved while each half still spans at least one
// device pixel.
unsigned halving_levels(double source_per_device, uint32_t size);

}  // namespace vmq::raster

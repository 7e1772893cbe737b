// paint_primitive: places one display-list primitive (rotation and flips
// about its box centre, on top of the parent transform) and paints it by
// kind; charts and tables paint their children inside their box.
#pragma once

#include "display/records/primitive.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"

namespace vmq::raster {

RasterStatus paint_primitive(PaintContext& ctx, const display::Primitive& primitive, const Transform& parent,
                             const ClipMask& mask);

// M = P · T(c) · R · S · T(−c), or P itself for an untransformed primitive.
Transform place_primitive(const display::Primitive& primitive, const Transform& parent);

}  // namespace vmq::raster

// The shape painter: a display-list shape primitive's outline with its
// optional clip, shadow, fill and outline stroke, in that order.
#pragma once

#include <optional>

#include "display/records/primitive.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"

namespace vmq::raster {

RasterStatus paint_path_primitive(PaintContext& ctx, float x, float y, float w, float h, const display::ShapeContent& shape,
                                  const Transform& m, const ClipMask& incoming);

// The clip mask for box-relative clip commands: the pass's cached one when
// the commands, box and transform are the same and nothing comes in; else
// built (and cached when nothing came in). Nullopt: nothing can show.
RasterResult<std::optional<ClipMask>> clip_mask_for(PaintContext& ctx, const display::Path& clip, float x, float y,
                                                    float w, float h, const Transform& m, const ClipMask& incoming);

}  // namespace vmq::raster

// The slide's own shapes as the deck document holds them (with the user's
// edits), each drawn with what it inherits from its source shape and from
// the matching placeholders of its layout and master.
#pragma once

#include "display/layout_context.h"
#include "pptx/model/views/readout_views.h"
#include "render/walk/placement.h"

namespace vmq::render {

display::LayoutStatus walk_slide_shapes(display::LayoutContext& context, const pptx::ShapeRecord& record,
                                        const PlacementTransform& level);

}  // namespace vmq::render

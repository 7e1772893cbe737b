// Graphic frames: a table laid out cell by cell, a diagram drawn from its
// drawing's own shapes, an unknown payload drawn as its fallback picture,
// and a placeholder box naming whatever cannot be drawn.
#pragma once

#include <span>

#include "display/layout_context.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/views/readout_views.h"
#include "render/walk/node_drawing.h"
#include "render/walk/placement.h"

namespace vmq::render {

struct FrameRequest {
  NodeIdentity identity;
  NodePlacement placement;   // the frame's composed box and orientation
  PlacementTransform level;  // the placement the frame itself was walked with
  float local[4] = {0, 0, 0, 0};  // the frame's box in the level's frame
  const pptx::GraphicFrameData* data = nullptr;
  std::span<const pptx::StoryView> stories;  // a slide table's cell stories, row-major
};

display::LayoutStatus layout_graphic_frame(display::LayoutContext& context, const FrameRequest& frame);

// Diagram drawings nested deeper than this draw as placeholders.
inline constexpr size_t kMaxOpenDrawings = 8;

}  // namespace vmq::render

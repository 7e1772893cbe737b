// The shapes a slide shows but does not own: its master's and layout's own
// shapes and the shapes of diagram drawings, read straight from the package
// with no edits and no inheritance. Ids come from a prefix: the caller's for
// a top-level node, "{prefix}:{position}" for a group member.
#pragma once

#include <string>

#include "display/layout_context.h"
#include "pptx/model/tree/shape_node.h"
#include "render/walk/placement.h"

namespace vmq::render {

display::LayoutStatus walk_inherited_shapes(display::LayoutContext& context, const pptx::ShapeNode& node,
                                            const std::string& prefix, const PlacementTransform& level);

}  // namespace vmq::render

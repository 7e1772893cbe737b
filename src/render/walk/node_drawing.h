// The steps both shape walks share once a node's box and styles are known:
// the shape primitive they prepare, the shadow rule, and the frame record
// of every drawn node.
#pragma once

#include <optional>
#include <string>

#include "display/layout_context.h"
#include "display/paint/stroke_and_shadow.h"
#include "drawingml/model/shape_effects.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/picture/picture.h"
#include "render/pictures/picture_primitives.h"
#include "render/walk/placement.h"

namespace vmq::render {

// A shape primitive before its geometry is split: the preset outline for
// `geometry` at the box's aspect (a rectangle and the fallback flag for an
// unknown name, unless the shape draws custom paths).
display::Primitive prepared_shape(const NodeIdentity& identity, const NodePlacement& placement,
                                  const std::string& geometry, const pptx::AdjustValues& adjusts,
                                  bool has_custom_paths, std::optional<display::Paint> fill,
                                  std::optional<display::PrimitiveStroke> stroke,
                                  std::optional<display::PrimitiveShadow> shadow);

// The outer shadow of `effects` cast from the node's composed box.
std::optional<display::PrimitiveShadow> node_shadow(const display::LayoutContext& context,
                                                    const drawingml::ShapeEffects* effects,
                                                    const PlacementTransform& level, const NodePlacement& placement);

// A picture drawn at the node: clipped to `outline_source`'s geometry when
// given, casting the outer shadow of `effects`. The caller adds its asset,
// effects, crop and stroke.
PicturePlacement picture_placement(const display::LayoutContext& context, const NodeIdentity& identity,
                                   const PlacementTransform& level, const NodePlacement& placement,
                                   const pptx::Picture* outline_source, const drawingml::ShapeEffects* effects);

// Appends the node's frame; its bounds take in overflowing text.
void append_shape_frame(display::LayoutContext& context, const std::string& shape_id, const NodePlacement& placement,
                        std::optional<display::TextFrameLayout> text);

}  // namespace vmq::render

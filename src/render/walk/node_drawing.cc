/*
 * Turns a node whose slide box and orientation are already settled into what is recorded for it: a
 * shape primitive, a shadow, a picture placement or a frame record. The functions take the
 * NodePlacement as final slide pixels and copy it without moving it. picture_placement fetches its
 * shadow through node_shadow, while prepared_shape expects the caller to pass one in. Only
 * append_shape_frame changes the context.
 */
#include "render/walk/node_drawing.h"

#include <algorithm>
#include <cmath>

#include "render/shapes/preset_path.h"

namespace vmq::render {

namespace {

// Min and max corners, widened by every finite extent given.
struct Extent {
  float min_x, min_y, max_x, max_y;
  // Each end is tested on its own, so a NaN or infinite value is skipped while the other end still
  // counts.
  void take_x(float from, float to) {
    if (std::isfinite(from)) min_x = std::min(min_x, from);
    if (std::isfinite(to)) max_x = std::max(max_x, to);
  }
  void take_y(float from, float to) {
    if (std::isfinite(from)) min_y = std::min(min_y, from);
    if (std::isfinite(to)) max_y = std::max(max_y, to);
  }
};

}  // namespace

display::Primitive prepared_shape(const NodeIdentity& identity, const NodePlacement& placement,
                                  const std::string& geometry, const pptx::AdjustValues& adjusts,
                                  bool has_custom_paths, std::optional<display::Paint> fill,
                                  std::optional<display::PrimitiveStroke> stroke,
                                  std::optional<display::PrimitiveShadow> shadow) {
  // Width over height, so a box of 200 by 100 gives 2.
  const double aspect = static_cast<double>(placement.box[2]) / static_cast<double>(placement.box[3]);
  PresetPath preset = resolve_preset_path(geometry, adjusts, aspect);
  display::ShapeContent shape;
  shape.geometry = geometry;
  shape.path = std::move(preset.path);
  // Custom paths clear the fallback flag only under the geometry name "custom"; any other name
  // that falls back stays flagged even if the shape has paths.
  shape.geometryFallback = preset.fallback && !(geometry == "custom" && has_custom_paths);
  for (const auto& [name, value] : adjusts) shape.adjustValues.emplace(name, static_cast<float>(value));
  shape.fill = std::move(fill);
  shape.stroke = std::move(stroke);
  shape.shadow = std::move(shadow);
  return node_primitive(identity, placement, std::move(shape));
}

std::optional<display::PrimitiveShadow> node_shadow(const display::LayoutContext& context,
                                                    const drawingml::ShapeEffects* effects,
                                                    const PlacementTransform& level, const NodePlacement& placement) {
  // Null effects are accepted, so callers can pass a failed lookup straight in.
  if (effects == nullptr || !effects->outer_shadow) return std::nullopt;
  display::ShadowPlacement where;
  where.scaleX = level.scaleX;
  where.scaleY = level.scaleY;
  std::copy(placement.box, placement.box + 4, where.box);
  where.rotationDeg = placement.rotationDeg;
  where.flipH = placement.flipH;
  where.flipV = placement.flipV;
  return display::outer_shadow_to_shadow(*effects->outer_shadow, context.colors, where);
}

PicturePlacement picture_placement(const display::LayoutContext& context, const NodeIdentity& identity,
                                   const PlacementTransform& level, const NodePlacement& placement,
                                   const pptx::Picture* outline_source, const drawingml::ShapeEffects* effects) {
  PicturePlacement picture;
  picture.identity = identity;
  picture.placement = placement;
  if (outline_source != nullptr) {
    picture.outline = picture_outline(outline_source->geometry, outline_source->adjust_values, placement.box[2],
                                      placement.box[3]);
  }
  picture.shadow = node_shadow(context, effects, level, placement);
  return picture;
}

void append_shape_frame(display::LayoutContext& context, const std::string& shape_id, const NodePlacement& placement,
                        std::optional<display::TextFrameLayout> text) {
  display::ShapeFrame frame;
  frame.shapeId = shape_id;
  frame.rotationDeg = placement.rotationDeg;
  frame.flipH = placement.flipH;
  frame.flipV = placement.flipV;
  std::copy(placement.box, placement.box + 4, frame.box);
  // Bounds equal the box unless the text overflows.
  std::copy(placement.box, placement.box + 4, frame.bounds);
  if (text && text->overflow) {
    const float* b = text->box;
    // Turns x, y, w, h into corners. With a text box at x 10, 100 wide, and a line from 5 to 130,
    // the corners become 5 and 130 and the bounds are 125 wide.
    Extent extent{b[0], b[1], b[0] + b[2], b[1] + b[3]};
    for (const display::TextLine& line : text->lines) {
      extent.take_x(line.x, line.x + line.width);
      extent.take_y(line.y, line.y + line.height);
      // Runs widen the extent sideways only; the line's own height covers the vertical.
      for (const display::GlyphRun& run : line.runs) extent.take_x(run.x, run.x + run.width);
    }
    frame.bounds[0] = extent.min_x;
    frame.bounds[1] = extent.min_y;
    // The extent starts as the text box, so the max only guards against rounding in x + w - x.
    frame.bounds[2] = std::max(extent.max_x - extent.min_x, b[2]);
    frame.bounds[3] = std::max(extent.max_y - extent.min_y, b[3]);
  }
  // Must come after the bounds are done, since b points into the text being moved.
  frame.text = std::move(text);
  context.shapeFrames.push_back(std::move(frame));
}

}  // namespace vmq::render

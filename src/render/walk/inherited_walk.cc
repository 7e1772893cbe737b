/*
 * Draws a tree of package shape nodes by depth-first recursion. Each call counts the node, maps
 * its box through the current level and then either descends into a group with a new level or
 * draws a single shape, picture or graphic frame. A shape's geometry is drawn before its text, and
 * the shape frame is appended last, taking over the text layout. All output goes to the shared
 * context, and the first failure stops the whole walk.
 */
#include "render/walk/inherited_walk.h"

#include <array>

#include "display/paint/paint_conversion.h"
#include "display/paint/stroke_and_shadow.h"
#include "render/frames/graphic_frame.h"
#include "render/pictures/picture_primitives.h"
#include "render/shapes/preset_path.h"
#include "render/shapes/shape_geometry.h"
#include "render/style/effective_style.h"
#include "render/walk/node_drawing.h"
#include "render/walk/shape_text.h"

namespace vmq::render {

namespace {

// The chain holds just this node, so its outline is worked out from the node and the format
// scheme, with no layout or master placeholder behind it.
std::optional<display::PrimitiveStroke> own_stroke(const display::LayoutContext& context,
                                                   const pptx::ShapeNode& node) {
  const std::array<const pptx::ShapeNode*, 1> chain{&node};
  std::optional<drawingml::ShapeOutline> line = effective_outline(context.colors, context.format_scheme, chain);
  if (!line) return std::nullopt;
  return display::outline_to_stroke(*line, context.colors);
}

// Works out fill, stroke and shadow, then hands them to the geometry step. The shadow has to be
// decided before paint and stroke are moved into the prepared primitive.
display::LayoutStatus draw_shape(display::LayoutContext& context, const pptx::Shape& shape, const pptx::ShapeNode& node,
                                 const NodeIdentity& identity, const PlacementTransform& level,
                                 const NodePlacement& placement) {
  const std::array<const pptx::ShapeNode*, 1> chain{&node};
  std::optional<drawingml::ShapeFill> fill = effective_fill(context.colors, context.format_scheme, chain);
  const pptx::PictureFill* picture_fill = nullptr;
  std::optional<display::Paint> paint;
  if (fill && fill->type != "none") {
    if (fill->type == "picture" && shape.picture_fill) picture_fill = &*shape.picture_fill;
    paint = display::fill_paint(&*fill, context.colors);
  }
  std::optional<display::PrimitiveStroke> stroke = own_stroke(context, node);
  std::optional<display::PrimitiveShadow> shadow;
  // A shape with neither fill nor stroke gets no shadow, as nothing would cast it.
  if (picture_fill || paint || stroke) {
    shadow = node_shadow(context, shape.effects ? &*shape.effects : nullptr, level, placement);
  }
  display::Primitive prepared = prepared_shape(identity, placement, shape.geometry, shape.adjust_values,
                                               !shape.paths.empty(), std::move(paint), std::move(stroke),
                                               std::move(shadow));
  return layout_shape_geometry(context, std::move(prepared), shape.paths, picture_fill);
}

// Unlike draw_shape it returns no status, so the walk goes straight on to the shape frame
// afterwards.
void draw_picture(display::LayoutContext& context, const pptx::Picture& picture, const pptx::ShapeNode& node,
                  const NodeIdentity& identity, const PlacementTransform& level, const NodePlacement& placement) {
  PicturePlacement placed = picture_placement(context, identity, level, placement, &picture,
                                              picture.shape_effects ? &*picture.shape_effects : nullptr);
  placed.assetId = picture.media_part_path;
  placed.effects = picture.effects;
  placed.crop = picture.crop;
  placed.stroke = own_stroke(context, node);
  layout_picture(context, placed);
}

}  // namespace

display::LayoutStatus walk_inherited_shapes(display::LayoutContext& context, const pptx::ShapeNode& node,
                                            const std::string& prefix, const PlacementTransform& level) {
  // Counted before the hidden test, so hidden nodes use up the shape limit too.
  if (display::LayoutStatus failed = context.count_shape()) return failed;
  const pptx::ShapeHeader& header = node.header();
  // This comes before the group branch, so a hidden group hides its whole subtree.
  if (header.hidden) return std::nullopt;
  const pptx::ShapeTransform& t = header.transform;
  float local[4];
  level.local_box(t.x, t.y, t.width, t.height, local);
  const float rotation = static_cast<float>(t.rotation_deg);

  if (const auto* group = std::get_if<pptx::GroupShape>(&node)) {
    // Children are placed in the group's own coordinate level, which carries its box, rotation and
    // flips down to them.
    const PlacementTransform members = level.members(local, t, rotation, t.flip_h, t.flip_v);
    for (size_t i = 0; i < group->children.size(); ++i) {
      if (display::LayoutStatus failed =
              walk_inherited_shapes(context, group->children[i], prefix + ":" + std::to_string(i), members)) {
        return failed;
      }
    }
    // A group ends here and gets no shape frame of its own; its members append theirs.
    return std::nullopt;
  }

  const NodePlacement placement = level.turn.place(local, rotation, t.flip_h, t.flip_v);
  const NodeIdentity identity{header.id, prefix, header.name};
  std::optional<display::TextFrameLayout> text;
  if (const auto* shape = std::get_if<pptx::Shape>(&node)) {
    if (display::LayoutStatus failed = draw_shape(context, *shape, node, identity, level, placement)) return failed;
    if (shape->text) {
      TextFrameRequest frame;
      frame.objectId = header.id;
      frame.shapeId = prefix;
      frame.placement = placement;
      frame.scaleX = level.scaleX;
      frame.scaleY = level.scaleY;
      // Measured from the placed width and height, so the inset is in the same units as the box.
      std::tie(frame.insetX, frame.insetY) = preset_text_inset(&node, placement.box[2], placement.box[3]);
      // These pointers lead into the node, which must outlive the layout call.
      frame.ownBody = &*shape->text;
      frame.placeholder = header.placeholder ? &*header.placeholder : nullptr;
      frame.shapeStyle = shape->style && shape->style->font_color ? &*shape->style : nullptr;
      auto laid_out = layout_body_frame(context, frame, *shape->text, "inherited:" + prefix);
      if (!laid_out) return laid_out.error();
      text = std::move(*laid_out);
    }
  } else if (const auto* picture = std::get_if<pptx::Picture>(&node)) {
    draw_picture(context, *picture, node, identity, level, placement);
  } else if (const auto* frame_node = std::get_if<pptx::GraphicFrame>(&node)) {
    FrameRequest frame;
    frame.identity = identity;
    frame.placement = placement;
    frame.level = level;
    std::copy(local, local + 4, frame.local);
    frame.data = &frame_node->data;
    if (display::LayoutStatus failed = layout_graphic_frame(context, frame)) return failed;
  }
  // Reached by visible nodes that are not groups, with or without text; text stays empty for
  // pictures, graphic frames and shapes without a body.
  append_shape_frame(context, prefix, placement, std::move(text));
  return std::nullopt;
}

}  // namespace vmq::render

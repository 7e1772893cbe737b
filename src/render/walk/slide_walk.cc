/*
 * Draws a slide's shape records, one call per record, recursing through groups. Each visible
 * record is matched with its inheritance chain, given a frame, and then handled as a group, a
 * graphic frame, a picture or a plain shape. Values on the record come first and the chain fills
 * the gaps. A leaf makes its primitives, then its text, and last its frame record, so a failure on
 * the way leaves no frame for it and ends the walk.
 */
#include "render/walk/slide_walk.h"

#include "display/paint/paint_conversion.h"
#include "display/paint/stroke_and_shadow.h"
#include "edit/inherited/placeholder_lookup.h"
#include "render/frames/graphic_frame.h"
#include "render/pictures/picture_primitives.h"
#include "render/shapes/preset_path.h"
#include "render/shapes/shape_geometry.h"
#include "render/style/effective_style.h"
#include "render/walk/inheritance_chain.h"
#include "render/walk/node_drawing.h"
#include "render/walk/shape_text.h"

namespace vmq::render {

namespace {

// Position and size are in the level's EMU coordinates, before local_box scales them; rotation is
// in degrees.
struct RecordFrame {
  int64_t x, y, width, height;
  double rotation;
  bool flip_h, flip_v;
};

// The record's own frame, or for a shape without a size the first chain
// node's that has one (its orientation too when the record's source node
// has no transform of its own).
RecordFrame record_frame(const pptx::ShapeRecord& r, const InheritanceChain& chain) {
  RecordFrame f{r.x, r.y, r.width, r.height, r.rotationDeg, r.flipH, r.flipV};
  // Both sides must reach 1 EMU. If no chain node has such a size either, the record's own values
  // are returned, zero sizes included.
  if (r.width >= 1 && r.height >= 1) return f;
  for (const pptx::ShapeNode* node : chain.nodes) {
    if (node == nullptr) continue;
    const pptx::ShapeTransform& t = node->header().transform;
    if (t.width < 1 || t.height < 1) continue;
    f.x = t.x;
    f.y = t.y;
    f.width = t.width;
    f.height = t.height;
    // A source that has a transform but no usable size keeps the record's orientation, and only
    // position and size are inherited.
    if (chain.source() == nullptr || edit::transform_is_empty(chain.source()->header().transform)) {
      f.rotation = t.rotation_deg;
      f.flip_h = t.flip_h;
      f.flip_v = t.flip_v;
    }
    // Stops at the first usable node, so position and size are never mixed from two nodes.
    break;
  }
  return f;
}

// The pointer leads into the node and is valid only as long as the node is. Groups and other kinds
// give null.
const drawingml::ShapeOutline* own_outline_of(const pptx::ShapeNode* node) {
  if (node == nullptr) return nullptr;
  if (const auto* shape = std::get_if<pptx::Shape>(node)) return shape->outline ? &*shape->outline : nullptr;
  if (const auto* picture = std::get_if<pptx::Picture>(node)) return picture->outline ? &*picture->outline : nullptr;
  return nullptr;
}

// The record's line: the chain's, unless the record changed it; an empty
// outline set on the record draws no line at all.
std::optional<display::PrimitiveStroke> record_stroke(const display::LayoutContext& context,
                                                      const pptx::ShapeRecord& r, const InheritanceChain& chain) {
  std::optional<drawingml::ShapeOutline> line = effective_outline(context.colors, context.format_scheme, chain.nodes);
  if (r.outline) {
    const drawingml::ShapeOutline* source_outline = own_outline_of(chain.source());
    // This test has to come before the empty one: when the source's own outline is empty and the
    // record still matches it, nothing was edited and the inherited line must stay.
    if (source_outline != nullptr && *r.outline == *source_outline) {
      // unchanged since it was read: the chain's line stands
    } else if (*r.outline == drawingml::ShapeOutline{}) {
      // Set directly instead of merged, so that the chain's line cannot show through.
      line = drawingml::ShapeOutline{};
    } else {
      // An edited outline is merged with the chain's line, not used alone, so the inherited line
      // still takes part.
      line = merge_outline(*r.outline, line);
    }
  }
  if (!line) return std::nullopt;
  return display::outline_to_stroke(*line, context.colors);
}

// The first node that has effects decides alone. If those effects hold no outer shadow, a shadow
// further along the chain is not used, and node_shadow returns none.
const drawingml::ShapeEffects* chain_effects(const InheritanceChain& chain) {
  for (const pptx::ShapeNode* node : chain.nodes) {
    if (node == nullptr) continue;
    if (const auto* shape = std::get_if<pptx::Shape>(node)) {
      if (shape->effects) return &*shape->effects;
    } else if (const auto* picture = std::get_if<pptx::Picture>(node)) {
      if (picture->shape_effects) return &*picture->shape_effects;
    }
  }
  return nullptr;
}

// The picture fill of a picture-filled record: that of the first chain node
// with a fill of its own, when that node is a shape.
const pptx::PictureFill* chain_picture_fill(const InheritanceChain& chain) {
  for (const pptx::ShapeNode* node : chain.nodes) {
    if (node == nullptr) continue;
    if (const auto* shape = std::get_if<pptx::Shape>(node)) {
      // Any fill ends the search, even one without a picture, so a picture further along the chain
      // cannot replace a nearer fill.
      if (shape->fill) return shape->picture_fill ? &*shape->picture_fill : nullptr;
    } else if (const auto* picture = std::get_if<pptx::Picture>(node)) {
      if (picture->fill) return nullptr;
    }
  }
  return nullptr;
}

// Accepts null, so a missing layout or master match simply gives no body.
const pptx::TextBody* body_of(const pptx::ShapeNode* node) {
  const auto* shape = node ? std::get_if<pptx::Shape>(node) : nullptr;
  return shape && shape->text ? &*shape->text : nullptr;
}

display::LayoutResult<std::optional<display::TextFrameLayout>> record_text(display::LayoutContext& context,
                                                                           const pptx::ShapeRecord& r,
                                                                           const InheritanceChain& chain,
                                                                           const PlacementTransform& level,
                                                                           const NodePlacement& placement) {
  // No story is a success without text; the caller still records the frame.
  if (r.textStories.empty()) return std::optional<display::TextFrameLayout>();
  TextFrameRequest frame;
  frame.objectId = r.sourceId;
  frame.shapeId = r.id;
  frame.placement = placement;
  frame.scaleX = level.scaleX;
  frame.scaleY = level.scaleY;
  // The inset is worked out from the composed box, so it is in slide pixels like the box itself.
  std::tie(frame.insetX, frame.insetY) = preset_text_inset(chain.source(), placement.box[2], placement.box[3]);
  frame.ownBody = body_of(chain.source());
  frame.layoutBody = body_of(chain.layout_match());
  frame.masterBody = body_of(chain.master_match());
  frame.placeholder = r.placeholder ? &*r.placeholder : nullptr;
  const auto* source_shape = chain.source() ? std::get_if<pptx::Shape>(chain.source()) : nullptr;
  if (source_shape && source_shape->style && source_shape->style->font_color) frame.shapeStyle = &*source_shape->style;
  // Only the first story is laid out.
  return layout_story_frame(context, frame, r.textStories.front());
}

}  // namespace

display::LayoutStatus walk_slide_shapes(display::LayoutContext& context, const pptx::ShapeRecord& r,
                                        const PlacementTransform& level) {
  // Counted before the hidden test, so hidden records and groups count too. The children of a
  // hidden group are not reached and do not.
  if (display::LayoutStatus failed = context.count_shape()) return failed;
  if (r.hidden) return std::nullopt;
  const InheritanceChain chain = inheritance_chain(context, r);
  const RecordFrame f = record_frame(r, chain);
  float local[4];
  // This box is still unturned. Groups pass it on to their members as it is, while leaves have it
  // placed by the level's turn further down.
  level.local_box(f.x, f.y, f.width, f.height, local);
  const float rotation = static_cast<float>(f.rotation);

  if (r.kind == pptx::ShapeKind::group) {
    const pptx::GroupShape* group = nullptr;
    for (const pptx::ShapeNode* node : chain.nodes) {
      // The assignment inside the test leaves group null when no chain node is a group, which
      // selects members_in_place below.
      if (node != nullptr && (group = std::get_if<pptx::GroupShape>(node)) != nullptr) break;
    }
    // The box comes from the record but the child space from the chain's group, so resizing a
    // group scales its members: a record 1000 wide over a child extent of 500 doubles the level's
    // scale.
    const PlacementTransform members = group ? level.members(local, group->header.transform, rotation, f.flip_h, f.flip_v)
                                             : level.members_in_place(local, rotation, f.flip_h, f.flip_v);
    // Members are visited in record order. The group itself adds no primitive and no frame record.
    for (const pptx::ShapeRecord& child : r.children) {
      if (display::LayoutStatus failed = walk_slide_shapes(context, child, members)) return failed;
    }
    return std::nullopt;
  }

  const NodePlacement placement = level.turn.place(local, rotation, f.flip_h, f.flip_v);
  const NodeIdentity identity{r.sourceId, r.id, r.name};
  std::optional<display::TextFrameLayout> text;

  if (r.kind == pptx::ShapeKind::graphicFrame) {
    FrameRequest frame;
    frame.identity = identity;
    frame.placement = placement;
    // The frame gets the level and the unturned box as well as the composed placement.
    frame.level = level;
    std::copy(local, local + 4, frame.local);
    frame.data = r.graphic ? &*r.graphic : nullptr;
    frame.stories = r.textStories;
    if (display::LayoutStatus failed = layout_graphic_frame(context, frame)) return failed;
    // Recorded without text, since the stories were handed to the graphic frame's own layout.
    append_shape_frame(context, r.id, placement, std::nullopt);
    return std::nullopt;
  }

  std::optional<display::PrimitiveStroke> stroke = record_stroke(context, r, chain);
  if (r.kind == pptx::ShapeKind::picture) {
    const auto* source_picture = chain.source() ? std::get_if<pptx::Picture>(chain.source()) : nullptr;
    PicturePlacement placed =
        picture_placement(context, identity, level, placement, source_picture, chain_effects(chain));
    // A stored media part wins over pending media, whose asset name is built from the shape id:
    // record "s7" gives "pending-media:s7". With neither, assetId is not set here.
    if (r.mediaPartPath) {
      placed.assetId = r.mediaPartPath;
    } else if (r.pendingMedia) {
      placed.assetId = "pending-media:" + r.id;
    }
    placed.effects = r.blipEffects;
    // The crop is read from the source picture, unlike the effects above, which come from the
    // record.
    if (source_picture) placed.crop = source_picture->crop;
    placed.stroke = std::move(stroke);
    layout_picture(context, placed);
  } else {
    std::optional<drawingml::ShapeFill> fill = r.fill;
    // Only a record with no fill at all inherits one. A record fill of type "none" counts as a
    // fill, so it blocks inheritance and leaves the shape unpainted.
    if (!fill) fill = effective_fill(context.colors, context.format_scheme, chain.nodes);
    const pptx::PictureFill* picture_fill = nullptr;
    std::optional<display::Paint> paint;
    if (fill && fill->type != "none") {
      if (fill->type == "picture") picture_fill = chain_picture_fill(chain);
      paint = display::fill_paint(&*fill, context.colors);
    }
    std::optional<display::PrimitiveShadow> shadow;
    // A shape with no fill and no line has nothing to cast a shadow, so none is made even if the
    // chain has one.
    if (picture_fill || paint || stroke) shadow = node_shadow(context, chain_effects(chain), level, placement);
    const auto* source_shape = chain.source() ? std::get_if<pptx::Shape>(chain.source()) : nullptr;
    // Static so that the reference below can bind to an empty list without copying the source
    // shape's paths.
    static const std::vector<pptx::CustomGeometryPath> kNoPaths;
    const std::vector<pptx::CustomGeometryPath>& paths = source_shape ? source_shape->paths : kNoPaths;
    display::Primitive prepared = prepared_shape(identity, placement, r.geometry, r.adjustValues, !paths.empty(),
                                                 std::move(paint), std::move(stroke), std::move(shadow));
    if (display::LayoutStatus failed = layout_shape_geometry(context, std::move(prepared), paths, picture_fill)) {
      return failed;
    }
  }
  // Runs for pictures as well as shapes, after their primitives are made.
  auto laid_out = record_text(context, r, chain, level, placement);
  if (!laid_out) return laid_out.error();
  text = std::move(*laid_out);
  // Comes last because the frame's bounds depend on the finished text.
  append_shape_frame(context, r.id, placement, std::move(text));
  return std::nullopt;
}

}  // namespace vmq::render

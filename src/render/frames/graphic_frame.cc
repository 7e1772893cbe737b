/*
 * Chooses how a graphic frame is drawn from the type of its payload and appends the result to the
 * context's primitives. Tables and charts have their own layouts; a diagram hands its shapes to
 * the general shape walk, and other payloads become a fallback picture or a placeholder. Since
 * diagram shapes can hold frames again, the context keeps a stack of the drawings being walked,
 * pushed and popped around each walk. A returned error stops the layout, while content that cannot
 * be found only yields a placeholder.
 */
#include "render/frames/graphic_frame.h"

#include <algorithm>

#include "display/paint/stroke_and_shadow.h"
#include "render/frames/chart_frame.h"
#include "render/frames/table_layout.h"
#include "render/pictures/picture_primitives.h"
#include "render/walk/inherited_walk.h"

namespace vmq::render {

namespace {

void append_placeholder(display::LayoutContext& context, const FrameRequest& frame,
                        std::optional<std::string> label) {
  context.primitives.push_back(
      node_primitive(frame.identity, frame.placement, display::PlaceholderContent{std::move(label)}));
}

void layout_fallback_picture(display::LayoutContext& context, const FrameRequest& frame,
                             const pptx::Picture& picture) {
  PicturePlacement placed = picture_placement(context, frame.identity, frame.level, frame.placement, &picture,
                                              picture.shape_effects ? &*picture.shape_effects : nullptr);
  placed.assetId = picture.media_part_path;
  placed.effects = picture.effects;
  placed.crop = picture.crop;
  // Without an outline the stroke stays as picture_placement left it.
  if (picture.outline) placed.stroke = display::outline_to_stroke(*picture.outline, context.colors);
  layout_picture(context, placed);
}

// The result points into the package, and the re-entry check compares these addresses, so the list
// must not change while a drawing is open.
const pptx::DiagramDrawing* find_drawing(const pptx::PptxPackage& package, const std::string& part_path) {
  for (const pptx::DiagramDrawing& drawing : package.diagram_drawings) {
    if (drawing.part_path == part_path) return &drawing;
  }
  return nullptr;
}

display::LayoutStatus layout_diagram_frame(display::LayoutContext& context, const FrameRequest& frame,
                                           const pptx::DiagramReference& diagram) {
  const pptx::DiagramDrawing* drawing =
      diagram.drawing_part_path ? find_drawing(context.package, *diagram.drawing_part_path) : nullptr;
  // A drawing whose shapes frame itself (or a drawing that does) would be
  // walked without end: such a frame, and one nested too deep, is drawn
  // as a placeholder.
  const bool reentered = drawing != nullptr && std::find(context.open_drawings.begin(), context.open_drawings.end(),
                                                         drawing) != context.open_drawings.end();
  // The size is tested before the push: with 8 drawings open the next one becomes a placeholder,
  // so the stack never exceeds kMaxOpenDrawings.
  if (drawing == nullptr || reentered || context.open_drawings.size() >= kMaxOpenDrawings) {
    append_placeholder(context, frame, "Diagram");
    return std::nullopt;
  }
  // The shapes keep the scale of the frame's level; only the offset is replaced, which puts the
  // drawing's origin at the frame's corner.
  PlacementTransform shapes_level = frame.level;
  shapes_level.offsetX = frame.local[0];
  shapes_level.offsetY = frame.local[1];
  context.open_drawings.push_back(drawing);
  for (size_t i = 0; i < drawing->shapes.size(); ++i) {
    // The index keeps the ids of sibling shapes apart: frame "7" gives the prefixes "7:0", "7:1"
    // and so on.
    const std::string prefix = frame.identity.shapeId + ":" + std::to_string(i);
    if (display::LayoutStatus failed = walk_inherited_shapes(context, drawing->shapes[i], prefix, shapes_level)) {
      // The failure path pops as well, since a drawing left on the stack would later count as
      // re-entered.
      context.open_drawings.pop_back();
      return failed;
    }
  }
  context.open_drawings.pop_back();
  return std::nullopt;
}

}  // namespace

display::LayoutStatus layout_graphic_frame(display::LayoutContext& context, const FrameRequest& frame) {
  if (frame.data == nullptr) {
    append_placeholder(context, frame, std::nullopt);
    return std::nullopt;
  }
  // The last branch is compiled for every remaining payload type, so a new alternative needs
  // either a picture member or a branch of its own.
  return std::visit(
      [&](const auto& payload) -> display::LayoutStatus {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, pptx::Table>) {
          return layout_table(context, frame, payload);
        } else if constexpr (std::is_same_v<P, pptx::DiagramReference>) {
          return layout_diagram_frame(context, frame, payload);
        } else if constexpr (std::is_same_v<P, pptx::ChartReference>) {
          return layout_chart_frame(context, frame, payload);
        } else {
          if (payload.picture) {
            layout_fallback_picture(context, frame, *payload.picture);
          } else {
            append_placeholder(context, frame, std::nullopt);
          }
          return std::nullopt;
        }
      },
      static_cast<const pptx::GraphicFrameData::variant&>(*frame.data));
}

}  // namespace vmq::render

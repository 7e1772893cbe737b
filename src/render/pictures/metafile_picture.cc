/*
 * Draws a metafile picture as vector shapes instead of a bitmap. The picture's bytes are converted
 * to paths once per render and cached; each placement then maps the paths through the crop, clips
 * them and appends one primitive per path kept, with the picture's own stroke last. Two budgets in
 * the context limit the work, one for bytes converted and one for paths placed. A false result
 * means that no primitive was added, so the caller can still draw the picture in another way.
 */
#include "render/pictures/metafile_picture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "metafile/metafile.h"
#include "render/shapes/preset_path.h"

namespace vmq::render {

namespace {

using Conversion = std::vector<metafile::MetafilePath>;
using drawingml::GeometryPathCommand;

// The conversion of the picture at `part_path`, made at most once per
// render; null when it is no metafile, did not fit the byte budget or gave
// nothing.
std::shared_ptr<const Conversion> converted(display::LayoutContext& context, const std::string& part_path) {
  // A cached null counts as a hit, so a picture that could not be converted is not tried again.
  if (auto cached = context.metafile_cache.find(part_path); cached != context.metafile_cache.end()) {
    return std::static_pointer_cast<const Conversion>(cached->second);
  }
  const pptx::MediaPart* media = context.find_media(part_path);
  if (media == nullptr) return nullptr;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(media->bytes.data()), media->bytes.size());
  std::shared_ptr<const Conversion> result;
  if (metafile::has_metafile_signature(bytes) && context.metafile_byte_budget >= bytes.size()) {
    // The bytes are paid for before converting, so a conversion that fails costs as much as one
    // that succeeds. A picture larger than the remaining budget costs nothing.
    context.metafile_byte_budget -= bytes.size();
    if (auto paths = metafile::convert_metafile(bytes)) result = std::make_shared<const Conversion>(std::move(*paths));
  }
  context.metafile_cache.emplace(part_path, result);
  return result;
}

// Frame units to the picture's box, the crop's visible part filling it.
struct CropMapping {
  double left = 0, top = 0;
  double visibleX = 1, visibleY = 1;

  // With a quarter cropped off on the left and on the right, left is 0.25 and visibleX 0.5, so
  // 0.25 maps to 0, 0.5 to 0.5 and 0.75 to 1. Points in the cropped part fall outside 0 to 1 and
  // are left to the clip.
  double x(double v) const { return (v - left) / visibleX; }
  double y(double v) const { return (v - top) / visibleY; }
};

// Moving the control points together with the end points is enough, because the mapping only
// shifts and scales, and that carries a Bézier curve over exactly.
display::Path mapped(const drawingml::PathCommands& path, const CropMapping& m) {
  display::Path out;
  out.reserve(path.size());
  for (const GeometryPathCommand& command : path) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, GeometryPathCommand::Move>) {
            out.push_back({GeometryPathCommand::Move{m.x(c.x), m.y(c.y)}});
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Line>) {
            out.push_back({GeometryPathCommand::Line{m.x(c.x), m.y(c.y)}});
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Quad>) {
            out.push_back({GeometryPathCommand::Quad{m.x(c.cpx), m.y(c.cpy), m.x(c.x), m.y(c.y)}});
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Cubic>) {
            out.push_back({GeometryPathCommand::Cubic{m.x(c.cp1x), m.y(c.cp1y), m.x(c.cp2x), m.y(c.cp2y), m.x(c.x),
                                                      m.y(c.y)}});
          } else {
            // Other commands are copied unchanged, so a new kind with coordinates would need its
            // own branch here.
            out.push_back(command);
          }
        },
        command.value);
  }
  return out;
}

// A Bézier curve stays within the hull of its points, so testing the control points too proves
// that the whole curve is inside. The test is strict: a curve that stays inside may still fail
// because of a control point outside.
bool inside(const display::Path& path, const metafile::ClipRect& r) {
  auto in = [&](double x, double y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; };
  for (const GeometryPathCommand& command : path) {
    bool ok = true;
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, GeometryPathCommand::Move> || std::is_same_v<T, GeometryPathCommand::Line>) {
            ok = in(c.x, c.y);
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Quad>) {
            ok = in(c.cpx, c.cpy) && in(c.x, c.y);
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Cubic>) {
            ok = in(c.cp1x, c.cp1y) && in(c.cp2x, c.cp2y) && in(c.x, c.y);
          }
        },
        command.value);
    if (!ok) return false;
  }
  return true;
}

display::Path rectangle_path(const metafile::ClipRect& r) {
  return {{GeometryPathCommand::Move{r.x0, r.y0}},
          {GeometryPathCommand::Line{r.x1, r.y0}},
          {GeometryPathCommand::Line{r.x1, r.y1}},
          {GeometryPathCommand::Line{r.x0, r.y1}},
          {GeometryPathCommand::Close{}}};
}

}  // namespace

bool layout_metafile_picture(display::LayoutContext& context, const PicturePlacement& picture) {
  // Pictures with effects are turned down before any budget is spent.
  if (!picture.effects.empty() || context.metafile_path_budget == 0 || !picture.assetId) return false;
  const std::shared_ptr<const Conversion> paths = converted(context, *picture.assetId);
  if (paths == nullptr) return false;
  // A picture is drawn with all its paths or not at all; 50 paths with a budget of 40 return false
  // and leave the budget as it was.
  if (context.metafile_path_budget < paths->size()) return false;
  // Every placement spends path budget, also one served from the cache.
  context.metafile_path_budget -= paths->size();

  CropMapping mapping;
  if (picture.crop) {
    // Crop values are in 1/100000 of the picture's size, so left 25000 and right 25000 give left
    // 0.25 and visibleX 0.5.
    mapping.left = picture.crop->left / 100000.0;
    mapping.top = picture.crop->top / 100000.0;
    mapping.visibleX = 1 - picture.crop->left / 100000.0 - picture.crop->right / 100000.0;
    mapping.visibleY = 1 - picture.crop->top / 100000.0 - picture.crop->bottom / 100000.0;
    // Nothing is visible when the crops meet or overlap, and the mapping would divide by zero or
    // mirror the picture.
    if (!(mapping.visibleX > 0) || !(mapping.visibleY > 0)) return false;
  }
  const display::Path outline =
      picture.outline.path ? *picture.outline.path : resolve_preset_path("rect", {}, 1.0).path;
  const float box_width = picture.placement.box[2];

  for (const metafile::MetafilePath& source : *paths) {
    display::ShapeContent shape;
    shape.geometry = "custom";
    shape.path = mapped(source.path, mapping);
    if (source.clip) {
      // The clip goes through the same mapping as the path and is then cut to the picture's box,
      // which replaces the outline's clipping for a plain rectangle.
      metafile::ClipRect r{std::clamp(mapping.x(source.clip->x0), 0.0, 1.0),
                           std::clamp(mapping.y(source.clip->y0), 0.0, 1.0),
                           std::clamp(mapping.x(source.clip->x1), 0.0, 1.0),
                           std::clamp(mapping.y(source.clip->y1), 0.0, 1.0)};
      // A clip lying wholly in the cropped part collapses to an empty rectangle, so its path is
      // skipped.
      if (!(r.x0 < r.x1) || !(r.y0 < r.y1)) continue;
      // A shape holds one clip path, so the source clip and a custom outline cannot both be
      // applied. A plain picture uses the source clip; with a custom outline, a path wholly inside
      // its source clip needs the outline alone, and other clipped paths are left out.
      if (!picture.outline.path) {
        shape.clip = rectangle_path(r);
      } else if (inside(shape.path, r)) {
        shape.clip = outline;
      } else {
        continue;
      }
    } else {
      shape.clip = outline;
    }
    if (source.fill) shape.fill = display::SolidPaint{*source.fill};
    if (source.stroke) {
      display::PrimitiveStroke stroke;
      stroke.color = source.stroke->color;
      // The width is a fraction of the frame, enlarged by the crop like the path itself: 0.01 with
      // half the width visible in a 400 px box gives 8 px. Thinner lines are raised to 1 px.
      stroke.width = std::max(1.0f, static_cast<float>(source.stroke->width / mapping.visibleX * box_width));
      shape.stroke = std::move(stroke);
    }
    shape.evenOdd = source.evenOdd;
    shape.geometryFallback = picture.outline.fallback;
    NodeIdentity identity = picture.identity;
    display::Primitive primitive = node_primitive(identity, picture.placement, std::move(shape));
    // The parts keep the picture's object id but not its shape id; the frame stroke below keeps
    // both.
    primitive.shapeId.reset();
    context.primitives.push_back(std::move(primitive));
  }

  // Comes after the paths so that the stroke lies on top of them, and it follows the outline
  // without being clipped by it.
  if (picture.stroke) {
    display::ShapeContent frame;
    frame.geometry = "rect";
    frame.path = outline;
    frame.stroke = picture.stroke;
    frame.geometryFallback = picture.outline.fallback;
    context.primitives.push_back(node_primitive(picture.identity, picture.placement, std::move(frame)));
  }
  return true;
}

}  // namespace vmq::render

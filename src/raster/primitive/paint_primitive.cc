/*
 * Paints one display-list primitive: works out its transform, then picks a painter by the kind of
 * its content. Shapes and images go to painters of their own, while text boxes, placeholders and
 * containers are painted here. Containers call paint_primitive again for their children, handing
 * down their transform and a clip mask cut to their box; the target surface, glyph cache and
 * resources are shared through the context. A status without a value means success. The first
 * error ends the walk, and what was painted before it stays on the surface.
 */
#include "raster/primitive/paint_primitive.h"

#include <cmath>
#include <variant>

#include "raster/draw/draw_ops.h"
#include "raster/paint/raster_paint.h"
#include "raster/path/paint_path.h"
#include "raster/picture/paint_picture.h"
#include "raster/text/draw_text.h"

namespace vmq::raster {

namespace {

constexpr const char* kPlaceholderFrame = "#8a94a6";
constexpr const char* kPlaceholderLabel = "#5d6675";

// Glyph and underline coordinates are used without adding p.x or p.y: they share the space of the
// box, and `m` takes both to the device. The box itself serves only as the clip, and only when
// `overflow` is off.
RasterStatus paint_text_box(PaintContext& ctx, const display::Primitive& p, const display::TextBoxContent& box,
                            const Transform& m, const ClipMask& incoming) {
  if (box.lines.empty()) return std::nullopt;
  ClipMask clip = incoming;
  if (!box.overflow) {
    auto built = build_rect_clip_mask(ctx.target->width(), ctx.target->height(), incoming, p.x, p.y, p.w, p.h, m);
    if (!built) return built.error();
    // An empty mask is not an error: nothing of the box can show, so the text is skipped as a
    // success.
    if (!*built) return std::nullopt;
    clip = **built;
  }
  const text::FontStore& store = *ctx.resources->font_store;
  for (const auto& line : box.lines) {
    for (const auto& run : line.runs) {
      if (!std::isfinite(run.fontSizePx) || !(run.fontSizePx > 0)) {
        return RasterError::failure("run font size must be finite and positive");
      }
      auto color = parse_paint_color(run.color);
      if (!color) return color.error();
      RasterPaint paint = solid_paint(*color);
      for (const auto& glyph : run.glyphs) {
        // The height comes from yOffset alone; line.baseline matters only to the underline below.
        float gx = glyph.x + glyph.xOffset, gy = glyph.yOffset;
        if (!std::isfinite(gx) || !std::isfinite(gy)) return RasterError::failure("glyph position must be finite");
        if (auto status = draw_glyph(ctx.target->surface(), store, *ctx.glyph_cache, run.fontId, glyph.glyphId,
                                     run.fontSizePx, gx, gy, paint, m, clip)) {
          return status;
        }
      }
      if (run.underline) {
        // The underline's top lies 0.08 of the font size below the run's shifted baseline, and its
        // height is 0.05 of the size but at least 1. At size 40, baseline 100 and no shift: top
        // 103.2, height 2; at size 12 the height would be 0.6 and becomes 1.
        float top = line.baseline - run.baselineOffsetPx + 0.08f * run.fontSizePx;
        float height = std::max(0.05f * run.fontSizePx, 1.0f);
        if (is_valid_box(run.x, top, run.width, height)) {
          if (auto status = fill_path(ctx.target->surface(), rectangle_path(run.x, top, run.width, height), paint, m,
                                      clip)) {
            return status;
          }
        }
      }
    }
  }
  return std::nullopt;
}

RasterStatus paint_placeholder(PaintContext& ctx, const display::Primitive& p,
                               const display::PlaceholderContent& placeholder, const Transform& m,
                               const ClipMask& mask) {
  if (!is_valid_box(p.x, p.y, p.w, p.h)) return std::nullopt;
  auto frame = parse_paint_color(kPlaceholderFrame);
  PreparedStroke stroke{solid_paint(*frame), StrokeStyle{1, CAIRO_LINE_JOIN_MITER, std::pair{5.0f, 4.0f}, 4}};
  if (auto status = stroke_path(ctx.target->surface(), rectangle_path(p.x, p.y, p.w, p.h), stroke, m, mask)) {
    return status;
  }
  // Without a label or a fallback font the dashed frame alone is a complete result.
  if (placeholder.label && ctx.resources->fallback_font) {
    auto color = parse_paint_color(kPlaceholderLabel);
    return draw_centered_label(ctx.target->surface(), *ctx.resources->font_store, *ctx.glyph_cache,
                               *ctx.resources->fallback_font, *placeholder.label, *color,
                               Rect{p.x, p.y, p.x + p.w, p.y + p.h}, m, mask);
  }
  return std::nullopt;
}

// Children keep their own coordinates: `m` carries no shift to p.x, p.y, so a child at (15, 25) in
// a box at (10, 20) is not moved by the box. They are painted in list order, later ones on top,
// each clipped to this box as well as to the clips around it.
RasterStatus paint_children(PaintContext& ctx, const display::Primitive& p, const std::vector<display::Primitive>& children,
                            const Transform& m, const ClipMask& incoming) {
  auto built = build_rect_clip_mask(ctx.target->width(), ctx.target->height(), incoming, p.x, p.y, p.w, p.h, m);
  if (!built) return built.error();
  if (!*built) return std::nullopt;
  for (const auto& child : children) {
    if (auto status = paint_primitive(ctx, child, m, **built)) return status;
  }
  return std::nullopt;
}

}  // namespace

Transform place_primitive(const display::Primitive& p, const Transform& parent) {
  const auto& t = p.transform;
  // Returns the parent's exact numbers, free of the rounding that moving to the centre and back
  // could add.
  if (t.rotationDeg == 0 && !t.flipH && !t.flipV) return parent;
  const float cx = p.x + p.w * 0.5f, cy = p.y + p.h * 0.5f;
  const float a = t.rotationDeg * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  const Transform rotate{c, -s, s, c, 0, 0};
  const Transform flip = Transform::scale(t.flipH ? -1.0f : 1.0f, t.flipV ? -1.0f : 1.0f);
  // Points pass through the factors from right to left: box centre to the origin, flip, rotate,
  // back, then the parent. With x = 10, w = 100 and flipH alone, the left edge goes 10, -50, 50,
  // 110 and lands on the right edge.
  return parent * Transform::translate(cx, cy) * rotate * flip * Transform::translate(-cx, -cy);
}

RasterStatus paint_primitive(PaintContext& ctx, const display::Primitive& p, const Transform& parent,
                             const ClipMask& mask) {
  const Transform m = place_primitive(p, parent);
  return std::visit(
      [&](const auto& content) -> RasterStatus {
        using T = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<T, display::ShapeContent>) {
          return paint_path_primitive(ctx, p.x, p.y, p.w, p.h, content, m, mask);
        } else if constexpr (std::is_same_v<T, display::ImageContent>) {
          return paint_picture_primitive(ctx, p.x, p.y, p.w, p.h, content, m, mask);
        } else if constexpr (std::is_same_v<T, display::TextBoxContent>) {
          return paint_text_box(ctx, p, content, m, mask);
        } else if constexpr (std::is_same_v<T, display::PlaceholderContent>) {
          return paint_placeholder(ctx, p, content, m, mask);
        } else {
          // Takes whatever kinds are left, so a new kind of content without a `primitives` member
          // fails to compile until it gets a branch above.
          return paint_children(ctx, p, content.primitives, m, mask);
        }
      },
      p.content);
}

}  // namespace vmq::raster

/*
 * Casts a shadow by drawing shapes onto a scratch canvas no larger than the part that can reach
 * the target, then turning the result into one blurred colour. The collected shapes feed
 * paint_shadow, which takes their bounds, charges the scratch area to the context, draws, tints,
 * blurs and composites. An empty status means success, including the cases where nothing is drawn.
 */
#include "raster/path/shadow.h"

#include <cmath>
#include <cstring>
#include <string>

#include "raster/blur/blur.h"
#include "raster/draw/draw_ops.h"
#include "raster/paint/raster_paint.h"

namespace vmq::raster {

// The fallback depends on `paths`, not on what could be built from it: if none of the listed paths
// can be built, the result is empty and paint_shadow draws nothing. Strokes are held as pointers
// into `paths` or to `own_stroke`, so both must outlive the shapes.
std::vector<ShadowShape> collect_shadow_shapes(const std::vector<display::ShadowPath>& paths, float x, float y,
                                               float w, float h, const RasterPath& own_path,
                                               const display::PrimitiveStroke* own_stroke) {
  std::vector<ShadowShape> shapes;
  if (paths.empty()) {
    shapes.push_back({own_path, own_stroke, true});
    return shapes;
  }
  for (const auto& entry : paths) {
    auto path = build_box_path(entry.path, x, y, w, h);
    if (!path) continue;
    shapes.push_back({std::move(*path), entry.stroke ? &*entry.stroke : nullptr, entry.fill});
  }
  return shapes;
}

std::optional<Rect> shadow_bounds(const std::vector<ShadowShape>& shapes, const Transform& m) {
  std::optional<Rect> out;
  for (const auto& shape : shapes) {
    auto b = transformed_bounds(shape.path, m);
    if (!b) continue;
    if (!out) {
      out = b;
    } else {
      out->left = std::min(out->left, b->left);
      out->top = std::min(out->top, b->top);
      out->right = std::max(out->right, b->right);
      out->bottom = std::max(out->bottom, b->bottom);
    }
  }
  if (out && !(std::isfinite(out->left) && std::isfinite(out->top) && std::isfinite(out->right) &&
               std::isfinite(out->bottom))) {
    return std::nullopt;
  }
  return out;
}

void tint_shadow_pixels(uint8_t* data, int width, int height, int stride, const RgbaColor& color) {
  const uint32_t r = color_byte(color.r), g = color_byte(color.g), b = color_byte(color.b);
  const float a = color.a;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t alpha = row[x] >> 24;
      float scaled = std::round(float(alpha) * a);
      // The clamp comes before the cast because converting an out-of-range float is undefined; a
      // NaN fails both tests and becomes 0. With coverage 128 and alpha 0.5 the result is 64, and
      // a red byte of 255 is premultiplied to 64.
      uint32_t a2 = scaled >= 255 ? 255 : (scaled > 0 ? uint32_t(scaled) : 0);
      if (a2 == 255) {
        row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
      } else {
        row[x] = (a2 << 24) | (mul_div_255(r, a2) << 16) | (mul_div_255(g, a2) << 8) | mul_div_255(b, a2);
      }
    }
  }
}

RasterStatus paint_shadow(PaintContext& ctx, const display::PrimitiveShadow& shadow,
                          const std::vector<ShadowShape>& shapes, const ShadowFillDrawer& fill_drawer, float x,
                          float y, float w, float h, const Transform& m, const ClipMask& composite_mask) {
  auto color = parse_paint_color(shadow.color);
  if (!color) return color.error();
  if (color->a == 0) return std::nullopt;
  bool drawable = false;
  for (const auto& s : shapes) drawable = drawable || (s.filled && fill_drawer) || s.stroke != nullptr;
  if (!drawable) return std::nullopt;

  const float s = ctx.scale;
  // Offset in canvas pixels after scaling about the canvas origin; scene
  // building folded the DrawingML anchor into dx and dy.
  Transform ms = Transform::translate(shadow.dx * s, shadow.dy * s) * Transform::scale(shadow.scaleX, shadow.scaleY) * m;
  auto bounds = shadow_bounds(shapes, ms);
  if (!bounds) return std::nullopt;

  float wmax = 0;
  for (const auto& shape : shapes) {
    if (shape.stroke && shape.stroke->width > wmax) wmax = shape.stroke->width;  // NaN never compares greater
  }
  // The bounds cover only the path's points, so strokes need extra room: width 3 at canvas scale 2
  // and shadow scale 1 adds 12 pixels a side.
  const double sm = 2.0 * wmax * s * std::max(std::fabs(shadow.scaleX), std::fabs(shadow.scaleY));
  const uint32_t r = shadow_blur_radius(shadow.blur, s);
  const double p = 3.0 * r + 1;
  const int W = ctx.target->width(), H = ctx.target->height();
  // Parts farther than p outside the target are cut off. With W = 100 and r = 4, p is 13 and the
  // scratch canvas spans at most -13 to 113.
  double x0 = std::max(std::floor(double(bounds->left) - p - sm), -p);
  double y0 = std::max(std::floor(double(bounds->top) - p - sm), -p);
  double x1 = std::min(std::ceil(double(bounds->right) + p + sm), W + p);
  double y1 = std::min(std::ceil(double(bounds->bottom) + p + sm), H + p);
  // Written as negations so that NaN edges also end here, before the integer casts.
  if (!(x0 < x1) || !(y0 < y1)) return std::nullopt;
  const int64_t sw = int64_t(x1 - x0), sh = int64_t(y1 - y0);
  // Charged before the canvas is allocated, so a shadow over the cap fails without asking for its
  // memory.
  ctx.shadow_pixels_used += uint64_t(sw) * uint64_t(sh);
  if (ctx.shadow_pixels_used > ctx.shadow_pixel_cap) {
    return RasterError::failure("shadows cover more than " + std::to_string(ctx.shadow_pixel_cap) +
                                "px on one slide");
  }
  Canvas scratch{int(sw), int(sh)};
  if (!scratch.ok()) return std::nullopt;  // no shadow; its pixels stay counted
  // Scratch pixel (0, 0) stands for target pixel (x0, y0); the final composite puts that offset
  // back.
  const Transform ds = Transform::translate(float(-x0), float(-y0)) * ms;
  for (const auto& shape : shapes) {
    if (shape.filled && fill_drawer) {
      if (auto status = fill_drawer(scratch.surface(), shape, ds)) return status;
    }
    if (shape.stroke) {
      auto prepared = prepare_stroke(*shape.stroke, x, y, w, h);
      if (!prepared) return prepared.error();
      if (*prepared) {
        if (auto status = stroke_path(scratch.surface(), shape.path, **prepared, ds, nullptr)) return status;
      }
    }
  }
  // Cairo's pending drawing must reach memory before the bytes are edited directly; the mark_dirty
  // after the blur tells Cairo that they changed behind its back.
  cairo_surface_flush(scratch.surface());
  tint_shadow_pixels(scratch.data(), scratch.width(), scratch.height(), scratch.stride(), *color);
  if (!blur_pixels(scratch.data(), size_t(scratch.width()), size_t(scratch.height()), r)) {
    return RasterError::out_of_memory();
  }
  cairo_surface_mark_dirty(scratch.surface());
  return composite_surface(ctx.target->surface(), scratch.surface(), int(x0), int(y0), composite_mask);
}

}  // namespace vmq::raster

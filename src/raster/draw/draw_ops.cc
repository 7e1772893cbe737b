#include "raster/draw/draw_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vmq::raster {

namespace {

void set_source(cairo_t* cr, const RasterPaint& paint, const Transform& pattern_to_user) {
  cairo_matrix_t cm = to_cairo_matrix(pattern_to_user);
  cairo_pattern_set_matrix(paint.pattern.get(), &cm);
  cairo_set_source(cr, paint.pattern.get());
}

}  // namespace

RasterStatus finish_drawing(cairo_t* cr) {
  if (is_no_memory(cairo_status(cr))) return RasterError::out_of_memory();
  return std::nullopt;
}

RasterStatus fill_path(cairo_surface_t* target, const RasterPath& path, const RasterPaint& paint, const Transform& m,
                       const ClipMask& mask, bool even_odd) {
  auto inverse = m.inverse();
  if (!inverse) return std::nullopt;  // a degenerate transform covers no area
  ContextPtr cr = make_context(target);
  if (!cr) return RasterError::out_of_memory();
  emit_device_path(cr.get(), path, m);
  cairo_set_fill_rule(cr.get(), even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The paint lives in display-list units: device space back through m.
  set_source(cr.get(), paint, *inverse);
  if (mask) {
    cairo_clip(cr.get());
    cairo_mask_surface(cr.get(), mask->surface(), 0, 0);
  } else {
    cairo_fill(cr.get());
  }
  return finish_drawing(cr.get());
}

RasterStatus stroke_path(cairo_surface_t* target, const RasterPath& path, const PreparedStroke& stroke,
                         const Transform& m, const ClipMask& mask) {
  auto inverse = m.inverse();
  if (!inverse) return std::nullopt;
  ContextPtr cr = make_context(target);
  if (!cr) return RasterError::out_of_memory();
  set_cairo_matrix(cr.get(), m);
  // A pen wider than the device range would wrap Cairo's fixed-point
  // coordinates like a huge path: hold it inside that range too.
  StrokeStyle style = stroke.style;
  const double reach = std::max(std::fabs(double(m.sx)) + std::fabs(double(m.kx)),
                                std::fabs(double(m.ky)) + std::fabs(double(m.sy)));
  if (reach > 0 && double(style.width) * reach > 1048576.0) style.width = float(1048576.0 / reach);
  apply_stroke_style(cr.get(), style);
  if (mask) {
    // Only the stroke's own extent goes through the intermediate group.
    emit_user_path(cr.get(), path, m, *inverse);
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr.get(), &x0, &y0, &x1, &y1);
    cairo_new_path(cr.get());
    if (!(x1 > x0) || !(y1 > y0)) return finish_drawing(cr.get());
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr.get());
    cairo_push_group(cr.get());
    emit_user_path(cr.get(), path, m, *inverse);
    set_source(cr.get(), stroke.paint, Transform{});
    cairo_stroke(cr.get());
    cairo_pop_group_to_source(cr.get());
    cairo_identity_matrix(cr.get());
    cairo_mask_surface(cr.get(), mask->surface(), 0, 0);
  } else {
    emit_user_path(cr.get(), path, m, *inverse);
    set_source(cr.get(), stroke.paint, Transform{});
    cairo_stroke(cr.get());
  }
  return finish_drawing(cr.get());
}

void multiply_masks(cairo_surface_t* mask, cairo_surface_t* other) {
  cairo_surface_flush(mask);
  cairo_surface_flush(other);
  const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  const int s = cairo_image_surface_get_stride(mask), so = cairo_image_surface_get_stride(other);
  uint8_t* a = cairo_image_surface_get_data(mask);
  const uint8_t* b = cairo_image_surface_get_data(other);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = a + static_cast<size_t>(y) * s;
    const uint8_t* orow = b + static_cast<size_t>(y) * so;
    for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(mul_div_255(row[x], orow[x]));
  }
  cairo_surface_mark_dirty(mask);
}

RasterResult<std::optional<ClipMask>> build_clip_mask(int width, int height, const ClipMask& incoming,
                                                      const RasterPath& path, const Transform& m) {
  auto bounds = transformed_bounds(path, m);
  if (!bounds || !m.is_finite()) return std::optional<ClipMask>{};
  if (bounds->right <= 0 || bounds->bottom <= 0 || bounds->left >= width || bounds->top >= height) {
    return std::optional<ClipMask>{};
  }
  auto mask = std::make_shared<Canvas>(make_surface(CAIRO_FORMAT_A8, width, height));
  if (!mask->ok()) return RasterError::out_of_memory();
  ContextPtr cr = make_context(mask->surface());
  if (!cr) return RasterError::out_of_memory();
  emit_device_path(cr.get(), path, m);
  cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
  cairo_fill(cr.get());
  if (auto status = finish_drawing(cr.get())) return *status;
  cr.reset();
  if (incoming) multiply_masks(mask->surface(), incoming->surface());
  return std::optional<ClipMask>(std::move(mask));
}

RasterResult<std::optional<ClipMask>> build_rect_clip_mask(int width, int height, const ClipMask& incoming, float x,
                                                           float y, float w, float h, const Transform& m) {
  if (!is_valid_box(x, y, w, h)) return std::optional<ClipMask>{};
  float right = x + w, bottom = y + h;
  return build_clip_mask(width, height, incoming, rectangle_path(x, y, right - x, bottom - y), m);
}

RasterStatus composite_surface(cairo_surface_t* target, cairo_surface_t* source, int x, int y, const ClipMask& mask) {
  ContextPtr cr = make_context(target);
  if (!cr) return RasterError::out_of_memory();
  cairo_set_source_surface(cr.get(), source, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
  if (mask) {
    cairo_rectangle(cr.get(), x, y, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    cairo_clip(cr.get());
    cairo_mask_surface(cr.get(), mask->surface(), 0, 0);
  } else {
    cairo_paint(cr.get());
  }
  return finish_drawing(cr.get());
}

}  // namespace vmq::raster

/*
 * Fills and strokes paths, builds the A8 coverage masks used for clipping, and copies surfaces,
 * all through Cairo contexts made per call. When a mask is given, a fill or stroke first measures
 * its extent and asks mask_needed whether the mask can change anything there, since drawing
 * directly costs less than going through paint_through_mask. Masks are cropped to the pixels they
 * can affect and carry their canvas origin, so mask coordinates here are canvas pixels. A nested
 * clip is the product of the new path's coverage and the incoming mask. The box of fully covered
 * pixels recorded on a rectangle's mask is what later lets mask_needed skip it.
 */
#include "raster/draw/draw_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vmq::raster {

namespace {

// Cairo applies a pattern's matrix from user space to pattern space. fill_path works in device
// space and so passes the inverse of m; stroke_path has m on the context and passes the identity.
// The matrix is written into the paint's own pattern object and stays there, so each drawing sets
// it anew.
void set_source(cairo_t* cr, const RasterPaint& paint, const Transform& pattern_to_user) {
  cairo_matrix_t cm = to_cairo_matrix(pattern_to_user);
  cairo_pattern_set_matrix(paint.pattern.get(), &cm);
  cairo_set_source(cr, paint.pattern.get());
}

}  // namespace

RasterStatus finish_drawing(cairo_t* cr) {
  // A Cairo context keeps its first error and ignores later drawing calls, so one check at the end
  // covers the whole sequence.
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
  // Set before the branch because cairo_clip obeys the fill rule just as cairo_fill does.
  cairo_set_fill_rule(cr.get(), even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The paint lives in display-list units: device space back through m.
  set_source(cr.get(), paint, *inverse);
  // Reads the extents of the current path, so it must come after the path is emitted and before
  // cairo_clip or cairo_fill consumes it.
  if (path_needs_mask(cr.get(), mask)) {
    cairo_clip(cr.get());
    paint_through_mask(cr.get(), *mask);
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
  // The stroke is made under m, so the pen is scaled and skewed along with the path.
  set_cairo_matrix(cr.get(), m);
  // A pen wider than the device range would wrap Cairo's fixed-point
  // coordinates like a huge path: hold it inside that range too.
  StrokeStyle style = stroke.style;
  // Bounds how far one unit of pen width can reach along a device axis. With sx = sy = 2 and no
  // skew, reach is 2, so a width of 1000000 is cut to 524288, which is 1048576 in device space.
  const double reach = std::max(std::fabs(double(m.sx)) + std::fabs(double(m.kx)),
                                std::fabs(double(m.ky)) + std::fabs(double(m.sy)));
  if (reach > 0 && double(style.width) * reach > 1048576.0) style.width = float(1048576.0 / reach);
  apply_stroke_style(cr.get(), style);
  bool masked = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (mask) {
    emit_user_path(cr.get(), path, m, *inverse);
    cairo_stroke_extents(cr.get(), &x0, &y0, &x1, &y1);
    cairo_new_path(cr.get());
    // Written as negated comparisons so that NaN extents also end here, along with empty ones.
    if (!(x1 > x0) || !(y1 > y0)) return finish_drawing(cr.get());
    // The extents are in user space. All four corners are mapped because under a rotation or skew
    // any of them can be the outermost in device space.
    double dx[4] = {x0, x1, x0, x1}, dy[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) cairo_user_to_device(cr.get(), &dx[k], &dy[k]);
    masked = mask_needed(mask, *std::min_element(dx, dx + 4), *std::min_element(dy, dy + 4),
                         *std::max_element(dx, dx + 4), *std::max_element(dy, dy + 4));
  }
  if (masked) {
    // Only the stroke's own extent goes through the intermediate group.
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    // Clipping comes before the push because the group's surface is sized to the current clip.
    cairo_clip(cr.get());
    // Cairo can clip to a filled path but not to a stroke, so the stroke is rendered into a group,
    // which then becomes the source for the mask.
    cairo_push_group(cr.get());
    emit_user_path(cr.get(), path, m, *inverse);
    set_source(cr.get(), stroke.paint, Transform{});
    cairo_stroke(cr.get());
    cairo_pop_group_to_source(cr.get());
    // The mask's origin is in device pixels, so m has to go. This must follow the pop, which
    // restores the state saved by the push, m included; the group stays in place because a source
    // is fixed to the user space in effect when it was set.
    cairo_identity_matrix(cr.get());
    paint_through_mask(cr.get(), *mask);
  } else {
    emit_user_path(cr.get(), path, m, *inverse);
    set_source(cr.get(), stroke.paint, Transform{});
    cairo_stroke(cr.get());
  }
  return finish_drawing(cr.get());
}

void multiply_masks(cairo_surface_t* mask, cairo_surface_t* other, int dx, int dy) {
  // Pending drawing must reach the pixels before they are accessed directly;
  // cairo_surface_mark_dirty at the end tells Cairo that they changed.
  cairo_surface_flush(mask);
  cairo_surface_flush(other);
  const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  const int ow = cairo_image_surface_get_width(other), oh = cairo_image_surface_get_height(other);
  const int s = cairo_image_surface_get_stride(mask), so = cairo_image_surface_get_stride(other);
  uint8_t* a = cairo_image_surface_get_data(mask);
  const uint8_t* b = cairo_image_surface_get_data(other);
  // Columns [x0, x1) of `mask` lie over `other`.
  const int x0 = std::clamp(dx, 0, w), x1 = std::clamp(ow + dx, x0, w);
  // With w = 10, ow = 4 and dx = 3, columns 3 to 6 are multiplied and 0 to 2 and 7 to 9 are
  // cleared. Without overlap x0 equals x1 and the whole row is cleared.
  for (int y = 0; y < h; ++y) {
    uint8_t* row = a + static_cast<size_t>(y) * s;
    const int oy = y - dy;
    if (oy < 0 || oy >= oh) {
      std::memset(row, 0, static_cast<size_t>(w));
      continue;
    }
    // Shifted by dx so that both rows share the index x: orow[x] is column x - dx of `other`,
    // which is inside it for x in [x0, x1).
    const uint8_t* orow = b + static_cast<size_t>(oy) * so - dx;
    std::memset(row, 0, static_cast<size_t>(x0));
    for (int x = x0; x < x1; ++x) row[x] = static_cast<uint8_t>(mul_div_255(row[x], orow[x]));
    std::memset(row + x1, 0, static_cast<size_t>(w - x1));
  }
  cairo_surface_mark_dirty(mask);
}

bool path_needs_mask(cairo_t* cr, const ClipMask& mask) {
  if (mask == nullptr) return false;
  double x0, y0, x1, y1;
  // These are user-space extents, so the context must have no transform for them to compare with
  // the mask's canvas pixels.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  return mask_needed(mask, x0, y0, x1, y1);
}

bool mask_needed(const ClipMask& mask, double x0, double y0, double x1, double y1) {
  if (!mask) return false;
  const Canvas::FullBox& full = mask->full();
  // Extents that are not finite prove nothing, so the mask is kept. Otherwise, with full columns
  // 10 to 20, a box from 10.2 to 19.5 rounds out to 10 and 20 and needs no mask, while one ending
  // at 20.1 rounds to 21 and does.
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return true;
  // Antialiased edges reach into the pixels the box's edges fall in.
  return !(std::floor(x0) >= full.x0 && std::floor(y0) >= full.y0 && std::ceil(x1) <= full.x1 &&
           std::ceil(y1) <= full.y1 && full.x1 > full.x0 && full.y1 > full.y0);
}

void paint_through_mask(cairo_t* cr, const Canvas& mask) {
  // Outside its surface the mask counts as transparent, which is why cropped masks still clip the
  // whole canvas. The offsets are user coordinates, so the context must be untransformed.
  cairo_mask_surface(cr, mask.surface(), mask.origin_x(), mask.origin_y());
}

namespace {

// The mask of build_clip_mask; `full`, when given, is where the path alone
// is known to cover whole pixels.
RasterResult<std::optional<ClipMask>> build_mask(int width, int height, const ClipMask& incoming,
                                                 const RasterPath& path, const Transform& m,
                                                 const Canvas::FullBox* full) {
  auto bounds = transformed_bounds(path, m);
  if (!bounds || !m.is_finite()) return std::optional<ClipMask>{};
  if (bounds->right <= 0 || bounds->bottom <= 0 || bounds->left >= width || bounds->top >= height) {
    return std::optional<ClipMask>{};
  }
  // Only the pixels the path can touch (a pixel of margin for its
  // antialiased edge), within the canvas and the incoming mask's region:
  // the mask is 0 everywhere else.
  auto pixel = [](float v, int limit) { return int(std::clamp(double(v), -1.0, double(limit) + 1.0)); };
  // Clamping precedes the conversion to int, which is undefined for values out of range. Bounds
  // from 10.3 to 20.2 give columns 9 to 22, the end excluded.
  int x0 = std::max(pixel(std::floor(bounds->left), width) - 1, 0);
  int y0 = std::max(pixel(std::floor(bounds->top), height) - 1, 0);
  int x1 = std::min(pixel(std::ceil(bounds->right), width) + 1, width);
  int y1 = std::min(pixel(std::ceil(bounds->bottom), height) + 1, height);
  if (incoming) {
    x0 = std::max(x0, incoming->origin_x());
    y0 = std::max(y0, incoming->origin_y());
    x1 = std::min(x1, incoming->origin_x() + incoming->width());
    y1 = std::min(y1, incoming->origin_y() + incoming->height());
  }
  // An empty region still gives a mask, one pixel that shows nothing.
  const bool empty = x1 <= x0 || y1 <= y0;
  // The end is limited first and the start taken from it, keeping the pixel on the canvas: x0 =
  // 100 at width 100 gives the pixel from 99 to 100.
  if (empty) x1 = std::min(x0 + 1, width), y1 = std::min(y0 + 1, height), x0 = x1 - 1, y0 = y1 - 1;
  auto mask = std::make_shared<Canvas>(make_surface(CAIRO_FORMAT_A8, x1 - x0, y1 - y0), x0, y0);
  if (!mask->ok()) return RasterError::out_of_memory();
  if (empty) return std::optional<ClipMask>(std::move(mask));
  ContextPtr cr = make_context(mask->surface());
  if (!cr) return RasterError::out_of_memory();
  // Whole-pixel shifts leave Cairo's fixed-point coverage unchanged.
  cairo_translate(cr.get(), -x0, -y0);
  emit_device_path(cr.get(), path, m);
  cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
  cairo_fill(cr.get());
  if (auto status = finish_drawing(cr.get())) return *status;
  cr.reset();
  if (incoming) {
    // The region was cropped to the incoming mask, so both offsets are zero or negative: an
    // incoming origin of 5 and x0 = 9 give -4, and column 0 here meets column 4 there.
    multiply_masks(mask->surface(), incoming->surface(), incoming->origin_x() - x0, incoming->origin_y() - y0);
  }
  if (full) {
    // Full where the path is, within this mask's region, and (times a full
    // byte) where the incoming mask is full too.
    Canvas::FullBox box{std::max(full->x0, x0), std::max(full->y0, y0), std::min(full->x1, x1),
                        std::min(full->y1, y1)};
    if (incoming) {
      const Canvas::FullBox& in = incoming->full();
      box = {std::max(box.x0, in.x0), std::max(box.y0, in.y0), std::min(box.x1, in.x1), std::min(box.y1, in.y1)};
    }
    // Intersecting can leave the box empty or inverted; mask_needed then finds no full area and
    // keeps the mask.
    mask->set_full(box);
  }
  return std::optional<ClipMask>(std::move(mask));
}

}  // namespace

RasterResult<std::optional<ClipMask>> build_clip_mask(int width, int height, const ClipMask& incoming,
                                                      const RasterPath& path, const Transform& m) {
  return build_mask(width, height, incoming, path, m, nullptr);
}

RasterResult<std::optional<ClipMask>> build_rect_clip_mask(int width, int height, const ClipMask& incoming, float x,
                                                           float y, float w, float h, const Transform& m) {
  if (!is_valid_box(x, y, w, h)) return std::optional<ClipMask>{};
  float right = x + w, bottom = y + h;
  // Width and height are taken back from the rounded float edges, so the path and the full box
  // below start from the same right and bottom.
  const RasterPath box = rectangle_path(x, y, right - x, bottom - y);
  // Once turned or skewed, even by a quarter turn, the box gets no full area and its mask is
  // applied wherever it is given.
  if (m.kx != 0 || m.ky != 0) return build_mask(width, height, incoming, box, m, nullptr);
  // An unturned box covers the pixels wholly inside it in full. Cairo
  // rounds edges to 1/256 px, so an edge within 1/1024 px of a pixel
  // boundary counts as on it.
  double ax, ay, bx, by;
  m.apply(x, y, ax, ay);
  m.apply(right, bottom, bx, by);
  constexpr double kSnap = 1.0 / 1024;
  auto pixel = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
  // Edges at 10.0005 and 20.7 give full columns 10 to 20, the end excluded. The min and max handle
  // mirrored transforms, and a box inside a single pixel, say 10.2 to 10.8, gives 11 to 10, which
  // counts as empty.
  const Canvas::FullBox full{pixel(std::ceil(std::min(ax, bx) - kSnap), width),
                             pixel(std::ceil(std::min(ay, by) - kSnap), height),
                             pixel(std::floor(std::max(ax, bx) + kSnap), width),
                             pixel(std::floor(std::max(ay, by) + kSnap), height)};
  return build_mask(width, height, incoming, box, m, &full);
}

RasterStatus composite_surface(cairo_surface_t* target, cairo_surface_t* source, int x, int y, const ClipMask& mask) {
  ContextPtr cr = make_context(target);
  if (!cr) return RasterError::out_of_memory();
  cairo_set_source_surface(cr.get(), source, x, y);
  // The filter belongs to the pattern that cairo_set_source_surface has just created, so it is set
  // after that call.
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
  if (mask) {
    // Limits the masked pass to the area of `source`; beyond it the source is transparent and
    // would change nothing.
    cairo_rectangle(cr.get(), x, y, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    cairo_clip(cr.get());
    paint_through_mask(cr.get(), *mask);
  } else {
    cairo_paint(cr.get());
  }
  return finish_drawing(cr.get());
}

}  // namespace vmq::raster

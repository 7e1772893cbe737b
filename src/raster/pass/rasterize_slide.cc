/*
 * Carries one display list from size check to PNG bytes. canvas_size settles the pixel dimensions
 * before any canvas memory is taken, then run_pass draws in display-list units through a single
 * scaling transform. The canvas and the PaintContext live for one pass, while the glyph cache and
 * picture store belong to the caller and carry over to the next. rasterize_slide wraps all of it
 * to turn a failed allocation into an error result.
 */
#include "raster/pass/rasterize_slide.h"

#include <cmath>
#include <new>
#include <optional>

#include "raster/draw/draw_ops.h"
#include "raster/paint/raster_paint.h"
#include "raster/png/png_encoder.h"
#include "raster/primitive/paint_primitive.h"
#include "raster/text/glyph_cache.h"

namespace vmq::raster {

namespace {

// Rounds up so that a partly covered last pixel still gets a column or row: a length of 100.2 at
// scale 1 gives 101. The check is on the product, so it also catches a finite length that
// overflows when scaled.
RasterResult<uint32_t> canvas_side(float length, float scale, const char* name) {
  const float p = scale * length;
  if (!std::isfinite(p) || !(p > 0)) return RasterError::failure(std::string(name) + " must be finite and positive");
  const float c = std::ceil(p);
  // Converting a float beyond the range of uint32_t is undefined, so large values saturate first;
  // canvas_size then rejects them as past the side limit.
  uint32_t side = c >= 4294967295.0f ? 4294967295u : static_cast<uint32_t>(c);
  return side == 0 ? 1u : side;
}

RasterResult<RasterOutput> run_pass(const display::DisplayList& list, const RasterBackground& background, float scale,
                                    uint64_t shadow_pixel_cap, const RasterResources& resources,
                                    GlyphCache& glyph_cache, PictureStore& picture_store) {
  auto size = canvas_size(list.width, list.height, scale);
  if (!size) return size.error();
  const auto [width, height] = *size;

  // The base colour is filled in as the canvas is made; a canvas that
  // cannot be made is still the first failure.
  RgbaColor base{1, 1, 1, 1};
  std::optional<RasterError> bad_color;
  // Kind::Slide matches neither branch and keeps the opaque white base.
  if (background.kind == RasterBackground::Kind::Transparent) {
    base = {0, 0, 0, 0};
  } else if (background.kind == RasterBackground::Kind::Color) {
    auto color = parse_paint_color(background.color);
    if (color) base = *color;
    else bad_color = color.error();
  }
  // The casts to int cannot overflow, because canvas_size has limited both sides to
  // kMaxCanvasSide.
  Canvas canvas = Canvas::filled(int(width), int(height), base);
  if (!canvas.ok()) return RasterError::failure("invalid pixmap size");
  if (bad_color) return *bad_color;

  // Shapes and paints keep their own units; this transform alone takes them to pixels.
  const Transform scaled = Transform::scale(scale, scale);
  if (list.background) {
    auto rect = rect_from_size(list.width, list.height);
    if (!rect) return rect.error();
    // The gradient box is the whole slide in unscaled units, matching the rectangle filled below,
    // so both scale together.
    auto paint = build_paint_shader(*list.background, 0, 0, rect->right, rect->bottom);
    if (!paint) return paint.error();
    if (auto status = fill_path(canvas.surface(), rectangle_path(0, 0, rect->right, rect->bottom), *paint, scaled,
                                nullptr)) {
      return *status;
    }
  }

  // Budgets, the skipped count and the clip cache start afresh here for each pass.
  PaintContext ctx;
  ctx.target = &canvas;
  ctx.resources = &resources;
  ctx.glyph_cache = &glyph_cache;
  ctx.picture_store = &picture_store;
  ctx.shadow_pixel_cap = shadow_pixel_cap;
  ctx.scale = scale;
  // List order is stacking order: later primitives cover earlier ones. The null argument means
  // that no clip comes in from outside.
  for (const auto& primitive : list.primitives) {
    if (auto status = paint_primitive(ctx, primitive, scaled, nullptr)) return *status;
  }

  // Cairo may hold back drawing, so it must be flushed before the encoder reads the pixel memory
  // directly.
  cairo_surface_flush(canvas.surface());
  auto png = encode_png({canvas.data(), size_t(canvas.stride()), width, height, PixelLayout::CairoArgb32});
  if (!png) return png.error();
  // Skipped pictures do not fail the pass; the caller learns of them from this count.
  return RasterOutput{std::move(*png), width, height, ctx.skipped_pictures};
}

}  // namespace

// Checks scale, then width, then height, so when several are bad the first in that order is
// reported.
RasterResult<std::pair<uint32_t, uint32_t>> canvas_size(float list_width, float list_height, float scale) {
  if (!std::isfinite(scale) || !(scale > 0)) return RasterError::failure("render scale must be finite and positive");
  auto width = canvas_side(list_width, scale, "slide width");
  if (!width) return width.error();
  auto height = canvas_side(list_height, scale, "slide height");
  if (!height) return height.error();
  auto past = [&](uint64_t limit) {
    return RasterError::failure("slide is " + std::to_string(*width) + "x" + std::to_string(*height) + "px, past the " +
                                std::to_string(limit) + "px limit");
  };
  // Both limits are inclusive, and a canvas must meet both: 16384x1024 is exactly kMaxCanvasPixels
  // and passes, while 5000x5000 has allowed sides but 25,000,000 pixels and fails.
  if (*width > kMaxCanvasSide || *height > kMaxCanvasSide) return past(kMaxCanvasSide);
  if (uint64_t(*width) * *height > kMaxCanvasPixels) return past(kMaxCanvasPixels);
  return std::pair{*width, *height};
}

RasterResult<RasterOutput> rasterize_slide(const display::DisplayList& list, const RasterBackground& background,
                                           float scale, uint64_t shadow_pixel_cap, const RasterResources& resources,
                                           GlyphCache& glyph_cache, PictureStore& picture_store) {
  // Allocation failures inside the pass end it as their own kind of error;
  // the caches stay as they were left (each change to them is whole).
  try {
    // Unwinding frees the canvas and context of the pass. Exceptions other than bad_alloc go on to
    // the caller.
    return run_pass(list, background, scale, shadow_pixel_cap, resources, glyph_cache, picture_store);
  } catch (const std::bad_alloc&) {
    return RasterError::out_of_memory();
  }
}

}  // namespace vmq::raster

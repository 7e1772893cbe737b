/*
 * Turns glyphs into path fills: draw_glyph scales a cached outline and fills it, and
 * draw_centered_label shapes a string, finds its starting point and hands each glyph to
 * draw_glyph. The first error ends a label, and glyphs drawn before it stay on the target.
 */
#include "raster/text/draw_text.h"

#include "raster/draw/draw_ops.h"
#include "text/font_store/face_record.h"
#include "text/shaping/shape_text.h"

namespace vmq::raster {

RasterStatus draw_glyph(cairo_surface_t* target, const text::FontStore& store, GlyphCache& cache, text::FontId font,
                        uint32_t glyph, float size, float x, float y, const RasterPaint& paint, const Transform& m,
                        const ClipMask& mask) {
  auto outline = cache.outline(store, font, glyph);
  if (!outline) return outline.error();
  const CachedOutline& entry = **outline;
  if (!entry.path) return std::nullopt;
  const float s = size / entry.units_per_em;
  // Outlines grow upwards and the canvas downwards, hence -s. At 12 px and 1000 units per em s is
  // 0.012, so a point 500 units up lands 6 px above the baseline.
  const Transform g{s, 0, 0, -s, x, y};
  return fill_path(target, *entry.path, paint, m * g, mask, false);
}

RasterStatus draw_centered_label(cairo_surface_t* target, const text::FontStore& store, GlyphCache& cache,
                                 text::FontId font, std::string_view label, const RgbaColor& color, const Rect& rect,
                                 const Transform& m, const ClipMask& mask) {
  auto shaped = text::shape_text(store, font, label, 12.0f, {});
  if (!shaped) return RasterError::failure(text::format_font_store_error(shaped.error()));
  const text::FaceRecord* face = store.face(font);
  if (face == nullptr) return RasterError::failure(text::format_font_store_error(text::FontStoreError::unknown_font_id()));
  const auto& metrics = face->metrics();
  if (metrics.units_per_em == 0) return RasterError::failure("font has no units per em");
  float advance = 0;
  for (const auto& g : *shaped) advance += g.x_advance;
  // A label wider than the rectangle overhangs both sides equally: width 100 and advance 120 start
  // it 10 px left of the edge.
  float pen = rect.left + ((rect.right - rect.left) - advance) * 0.5f;
  const float upem = float(metrics.units_per_em);
  // The descender is normally negative: with 800, -200 and 1000 units per em the baseline lies
  // (9.6 - 2.4) / 2 = 3.6 px below the middle.
  const float baseline = rect.top + (rect.bottom - rect.top) * 0.5f +
                         (float(metrics.hhea_ascender) * 12.0f / upem + float(metrics.hhea_descender) * 12.0f / upem) * 0.5f;
  RasterPaint paint = solid_paint(color);
  for (const auto& g : *shaped) {
    if (auto status = draw_glyph(target, store, cache, font, g.glyph, 12.0f, pen + g.x_offset, baseline + g.y_offset,
                                 paint, m, mask)) {
      return status;
    }
    pen += g.x_advance;
  }
  return std::nullopt;
}

}  // namespace vmq::raster

// Glyphs as filled outlines (through the glyph cache) and the short centred
// labels of placeholder primitives.
#pragma once

#include <string_view>

#include "raster/core/canvas.h"
#include "raster/core/geometry.h"
#include "raster/paint/raster_paint.h"
#include "raster/text/glyph_cache.h"

namespace vmq::raster {

// Draws glyph `glyph` of `font` at `size` px with its origin (x, y) on the
// baseline, under m through the mask.
RasterStatus draw_glyph(cairo_surface_t* target, const text::FontStore& store, GlyphCache& cache, text::FontId font,
                        uint32_t glyph, float size, float x, float y, const RasterPaint& paint, const Transform& m,
                        const ClipMask& mask);

// Shapes `label` at 12 px and centres it in the rectangle (the band from
// ascender to descender centred vertically).
RasterStatus draw_centered_label(cairo_surface_t* target, const text::FontStore& store, GlyphCache& cache,
                                 text::FontId font, std::string_view label, const RgbaColor& color, const Rect& rect,
                                 const Transform& m, const ClipMask& mask);

}  // namespace vmq::raster

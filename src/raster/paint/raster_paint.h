// RasterPaint: what a fill or outline is drawn with, a Cairo pattern (solid
// colour or pad-extended gradient) in display-list units of the primitive;
// the transform that draws the shape applies to it too. StrokeStyle: the
// outline settings. Built from display-list paints and strokes here, so one
// paint looks the same wherever it is used.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "display/records/paint.h"
#include "display/records/primitive.h"
#include "raster/core/color.h"
#include "raster/core/raster_error.h"

namespace vmq::raster {

struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::shared_ptr<cairo_pattern_t>;

struct GradientStop {
  float position = 0;
  RgbaColor color;
};

// The geometry a gradient was built with (kept for tests and reuse).
struct GradientGeometry {
  bool radial = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: start and end
  float cx = 0, cy = 0, radius = 0;      // radial: centre and radius
};

struct RasterPaint {
  PatternPtr pattern;
  std::optional<RgbaColor> solid;          // set for a solid paint
  std::optional<GradientGeometry> gradient;
  std::vector<GradientStop> stops;         // sorted, as given to Cairo
};

struct StrokeStyle {
  float width = 0;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  std::optional<std::pair<float, float>> dash;  // on, off; offset 0
  float miter_limit = 4;
};

struct PreparedStroke {
  RasterPaint paint;
  StrokeStyle style;
};

RasterPaint solid_paint(const RgbaColor& color);

// "bad color: {}", "gradient has no stops", "invalid gradient".
RasterResult<RasterPaint> build_paint_shader(const display::Paint& paint, float x, float y, float w, float h);

// Nothing when the width is not finite or not above 0 (decided before the
// colour is read); else the paint and settings, or a paint error.
RasterResult<std::optional<PreparedStroke>> prepare_stroke(const display::PrimitiveStroke& stroke, float x, float y,
                                                           float w, float h);

// Applies the style to a context whose matrix is the drawing transform.
void apply_stroke_style(cairo_t* cr, const StrokeStyle& style);

}  // namespace vmq::raster

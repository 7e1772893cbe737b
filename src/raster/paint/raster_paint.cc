/*
 * Turns display-list paints and strokes into Cairo patterns and line settings. A paint comes with
 * the box it fills, because gradient geometry is worked out from the centre and diagonal of that
 * box, in the units of the primitive. prepare_stroke goes through the same paint building, so an
 * outline's gradient spans the shape's box and not the widened outline. Colour and geometry
 * problems come back as errors before anything is drawn; apply_stroke_style is the one step here
 * that touches a drawing context.
 */
#include "raster/paint/raster_paint.h"

#include <algorithm>
#include <cmath>

namespace vmq::raster {

namespace {

// Takes over the reference that the Cairo create call returns. Copies of a RasterPaint share the
// pattern, and the last one destroys it.
PatternPtr adopt(cairo_pattern_t* pattern) { return PatternPtr(pattern, PatternDeleter{}); }

// Stable insertion sort: stops are few, and it stays sound for any
// comparison (NaN positions included).
void sort_stops(std::vector<GradientStop>& stops) {
  for (size_t i = 1; i < stops.size(); ++i) {
    GradientStop moving = stops[i];
    size_t j = i;
    // The strict comparison leaves equal positions in their given order, so two stops at 0.5, red
    // then blue, stay a hard edge from red to blue.
    while (j > 0 && moving.position < stops[j - 1].position) {
      stops[j] = stops[j - 1];
      --j;
    }
    stops[j] = moving;
  }
  // Only NaN can still be non-finite here, as build_paint_shader has already clamped infinities to
  // 0 or 1.
  for (auto& s : stops) {
    if (!std::isfinite(s.position)) s.position = 0;
  }
}

}  // namespace

RasterPaint solid_paint(const RgbaColor& c) {
  RasterPaint paint;
  paint.pattern = adopt(cairo_pattern_create_rgba(c.r, c.g, c.b, c.a));
  paint.solid = c;
  return paint;
}

RasterResult<RasterPaint> build_paint_shader(const display::Paint& paint, float x, float y, float w, float h) {
  if (const auto* solid = paint.solid()) {
    auto color = parse_paint_color(solid->color);
    if (!color) return color.error();
    return solid_paint(*color);
  }
  const auto& gradient = *paint.gradient();
  std::vector<GradientStop> stops;
  stops.reserve(gradient.stops.size());
  for (const auto& stop : gradient.stops) {
    float position = stop.position;
    // Positions outside the range move to its ends: -0.2 becomes 0 and 1.5 becomes 1. NaN fails
    // both tests and passes through to sort_stops.
    if (position < 0) position = 0;
    if (position > 1) position = 1;
    auto color = parse_paint_color(stop.color);
    if (!color) return color.error();
    stops.push_back({position, *color});
  }
  if (stops.empty()) return RasterError::failure("gradient has no stops");
  if (stops.size() == 1) return solid_paint(stops[0].color);
  sort_stops(stops);

  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  // Half the diagonal, so a circle of this radius around the centre reaches the corners: a 40 by
  // 30 box gives 25.
  const float r = std::hypot(w, h) * 0.5f;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return RasterError::failure("invalid gradient");
  // A box without extent has nothing to spread the stops over: its last colour.
  if (r <= 0) return solid_paint(stops.back().color);

  GradientGeometry geometry;
  cairo_pattern_t* pattern = nullptr;
  if (gradient.gradientType == display::GradientType::linear) {
    // Degrees to radians; without an angle the gradient runs along +x, and 90 degrees runs along
    // +y.
    float angle = gradient.angleDeg ? *gradient.angleDeg * 0.017453292f : 0.0f;
    float dx = std::cos(angle), dy = std::sin(angle);
    // The line extends r to both sides of the centre at any angle. For a 40 by 30 box at angle 0
    // it runs from cx - 25 to cx + 25, so the box's left and right edges show positions 0.1 and
    // 0.9.
    geometry.x0 = cx - r * dx;
    geometry.y0 = cy - r * dy;
    geometry.x1 = cx + r * dx;
    geometry.y1 = cy + r * dy;
    if (!std::isfinite(geometry.x0) || !std::isfinite(geometry.y0) || !std::isfinite(geometry.x1) ||
        !std::isfinite(geometry.y1)) {
      return RasterError::failure("invalid gradient");
    }
    pattern = cairo_pattern_create_linear(geometry.x0, geometry.y0, geometry.x1, geometry.y1);
  } else {
    geometry.radial = true;
    geometry.cx = cx;
    geometry.cy = cy;
    geometry.radius = r;
    pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  }
  RasterPaint out;
  // Owned before the status check, so that the error returns below release it too. The raw pointer
  // stays usable while out holds the pattern.
  out.pattern = adopt(pattern);
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) return RasterError::failure("invalid gradient");
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(pattern, s.position, s.color.r, s.color.g, s.color.b, s.color.a);
  // A Cairo pattern keeps its first error, so one check after the loop covers every stop added.
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) return RasterError::failure("invalid gradient");
  out.gradient = geometry;
  out.stops = std::move(stops);
  return out;
}

RasterResult<std::optional<PreparedStroke>> prepare_stroke(const display::PrimitiveStroke& stroke, float x, float y,
                                                           float w, float h) {
  if (!std::isfinite(stroke.width) || !(stroke.width > 0)) return std::optional<PreparedStroke>{};
  PreparedStroke prepared;
  // A paint takes precedence over the plain colour, whose text is then not even parsed.
  if (stroke.paint) {
    auto paint = build_paint_shader(*stroke.paint, x, y, w, h);
    if (!paint) return paint.error();
    prepared.paint = std::move(*paint);
  } else {
    auto color = parse_paint_color(stroke.color);
    if (!color) return color.error();
    prepared.paint = solid_paint(*color);
  }
  prepared.style.width = stroke.width;
  if (stroke.dashed) {
    // The minimums keep dashes visible on thin lines: width 1 gives 3 on and 2 off, width 4 gives
    // 8 on and 4 off. If doubling a huge width overflows, the stroke stays undashed.
    float on = std::max(2 * stroke.width, 3.0f), off = std::max(stroke.width, 2.0f);
    if (std::isfinite(on) && std::isfinite(off)) prepared.style.dash = std::pair{on, off};
  }
  // Any other join name, or none, keeps the mitre default of StrokeStyle.
  if (stroke.join && *stroke.join == "round") {
    prepared.style.join = CAIRO_LINE_JOIN_ROUND;
  } else if (stroke.join && *stroke.join == "bevel") {
    prepared.style.join = CAIRO_LINE_JOIN_BEVEL;
  }
  return std::optional<PreparedStroke>(std::move(prepared));
}

void apply_stroke_style(cairo_t* cr, const StrokeStyle& style) {
  cairo_set_line_width(cr, style.width);
  cairo_set_line_join(cr, style.join);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_miter_limit(cr, style.miter_limit);
  if (style.dash) {
    double pattern[2] = {style.dash->first, style.dash->second};
    cairo_set_dash(cr, pattern, 2, 0);
  } else {
    // Clears a dash left on the context by an earlier stroke.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

}  // namespace vmq::raster

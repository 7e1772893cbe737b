/*
 * Draws the round chart families around a centre taken from the outer area. Pies and doughnuts
 * first sum the slices they will draw, then turn each share into an angle; radars place each value
 * at a fraction of the radius on its category's spoke. Angles start at twelve o'clock and grow
 * clockwise, because a quarter turn is subtracted and y runs downwards. Both drawers stop early
 * once the context can no longer draw.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/chart/data_labels.h"
#include "render/chart/families.h"
#include "render/chart/lookups.h"
#include "render/chart/wedges.h"

namespace vmq::render::chart {

namespace {

constexpr uint64_t kMaxSlices = 200000;
constexpr uint64_t kMaxRadarCategories = 8192;
constexpr double kPi = std::numbers::pi;

// The label's distance from the centre as a multiple of the radius: above 1 lies outside the rim,
// and an absent or unknown position gets 0.62.
double pie_label_factor(const ChartDataLabelStyle* style) {
  if (style == nullptr || !style->position) return 0.62;
  const std::string& p = *style->position;
  if (p == "outEnd") return 1.15;
  if (p == "inEnd") return 0.8;
  if (p == "ctr") return 0.5;
  return 0.62;
}

double finite_or(std::optional<double> v, double fallback) { return v && std::isfinite(*v) ? *v : fallback; }

}  // namespace

void draw_pie_chart(ChartDrawContext& context, const ChartPlotInput& plot, const OuterArea& a) {
  if (plot.series.empty()) return;
  const ChartSeriesRef& ref = plot.series.front();
  const uint64_t count =
      std::min<uint64_t>(std::max(ref.series->values.size(), ref.series->points.size()), kMaxSlices);
  const double m = std::min(a.w, a.h);
  // Normally 45% of the shorter side, but small areas use up to half of it: a side of 200 gives
  // 90, a side of 20 gives 10 instead of 9.
  const double r = std::max(0.45 * m, std::min(0.5 * m, 10.0));
  const double cx = a.x + 0.5 * a.w, cy = a.y + 0.5 * a.h;
  double r_in = 0;
  if (plot.chart_type == "doughnut") {
    const double hole = finite_or(plot.group ? plot.group->hole_size : std::nullopt, 50);
    // The hole is a percentage of the radius, 50 when absent or not finite; with r 90 that is an
    // inner radius of 45. The clamp keeps both a hole and a ring.
    r_in = r * std::clamp(hole, 1.0, 90.0) / 100;
  }
  double start_deg = std::fmod(finite_or(plot.group ? plot.group->first_slice_angle : std::nullopt, 0), 360.0);
  // fmod keeps the sign of its input, so -90 becomes 270 here.
  if (start_deg < 0) start_deg += 360;
  const double start = start_deg * kPi / 180 - kPi / 2;

  auto slice_value = [&](uint64_t i) { return series_value_at(ref, i).value_or(0.0); };
  auto takes_part = [](double v) { return std::isfinite(v) && v > 0; };
  // Taken before drawing because emitting lowers ops_left. Both loops must stop at the same slice,
  // or the total would include slices that are never reached and the circle would not close.
  const uint64_t cap = context.ops_left;
  double total = 0;
  uint64_t taken = 0;
  for (uint64_t i = 0; i < count && taken < cap; ++i) {
    const double v = slice_value(i);
    if (takes_part(v)) total += v, ++taken;
  }
  // No positive value was found; leaving here also avoids dividing by zero below.
  if (!(total > 0)) return;
  double angle = start;
  taken = 0;
  for (uint64_t i = 0; i < count && taken < cap; ++i) {
    const double v = slice_value(i);
    if (!takes_part(v)) continue;
    ++taken;
    if (!context.can_draw()) return;
    // A value of 30 in a total of 120 sweeps a quarter turn.
    const double sweep = 2 * kPi * v / total;
    const double mid = angle + sweep / 2;
    double e = 0;
    if (const ChartPointLayout* p = ref.point(i); p != nullptr && p->explosion) {
      const double x = *p->explosion;
      if (std::isfinite(x) && x > 0) e = std::min(x, 400.0);
    }
    // Explosion is a percentage of the radius, capped at 400, and shifts the slice along its
    // middle direction: 25 with r 90 moves it 22.5 px.
    const double d = r * e / 100;
    const double sx = cx + d * std::cos(mid), sy = cy + d * std::sin(mid);
    const std::string color = point_color(ref, i, i);
    // The wedge is built in slide px around the shifted centre, and the box is the square around
    // that same centre, so push_path can convert one to the other.
    emit_path(context, sx - r, sy - r, 2 * r, 2 * r, wedge_polygon(sx, sy, r, r_in, angle, angle + sweep), color,
              "#FFFFFF", 1);
    const double k = pie_label_factor(effective_label_style(ref, i));
    draw_data_label(context, plot, ref, i, i, sx + k * r * std::cos(mid), sy + k * r * std::sin(mid), 48, total,
                    false);
    angle += sweep;
  }
}

// Turns the values in [start, end) into points, reading a missing value as 0. The angle depends on
// count, not on the range asked for, so count must be the full number of categories and above 0
// when the range is not empty. With count 4, index 1 points to the right.
std::vector<RadarPoint> radar_series_points(const ChartSeriesRef& series, uint64_t start, uint64_t end, double radius,
                                            const ValueAxisRange& range, std::optional<bool> category_reversed,
                                            std::string_view direction, uint64_t count, double cx, double cy) {
  std::vector<RadarPoint> points;
  if (end <= start) return points;
  points.reserve(end - start);
  const bool backwards = category_reversed.value_or(false) != (direction == "bar");
  for (uint64_t i = start; i < end; ++i) {
    const double d = value_fraction(range, series_value_at(series, i).value_or(0.0));
    const uint64_t index = backwards ? category_position(i, count, true) : i;
    const double angle = static_cast<double>(index) * 2 * kPi / static_cast<double>(count) - kPi / 2;
    points.push_back({cx + std::cos(angle) * radius * d, cy + std::sin(angle) * radius * d});
  }
  return points;
}

void draw_radar_chart(ChartDrawContext& context, const ChartPlotInput& plot, const OuterArea& a) {
  const uint64_t n = std::min(plot.category_count(), kMaxRadarCategories);
  if (n == 0) return;
  const double m = std::min(a.w, a.h);
  // 34% of the shorter side, with a floor for small areas: 200 gives 68, while 12 gives 6 instead
  // of 4.08.
  const double R = std::max(0.34 * m, std::min(0.5 * m, 6.0));
  const double cx = a.x + 0.38 * a.w, cy = a.y + 0.5 * a.h;
  const ValueAxisRange range = plot_group_value_range(plot);
  const bool reversed = categories_reversed(plot);
  const std::optional<bool> axis_reversed =
      plot.category_axis ? std::optional<bool>(plot.category_axis->reversed) : std::nullopt;
  auto theta = [&](uint64_t i) {
    return static_cast<double>(category_position(i, n, reversed)) * 2 * kPi / static_cast<double>(n) - kPi / 2;
  };
  const ChartAxisLayout* axis = plot.value_axis;
  const bool rings = !(axis && axis->major_gridline_line && axis->major_gridline_line->none);
  if (rings) {
    for (double t : axis_tick_values(range, axis && axis->major_unit, axis ? axis->major_unit : std::nullopt)) {
      const double f = value_fraction(range, t);
      // A tick at or below the range's start would collapse to the centre, so it gets no ring.
      if (f <= 0) continue;
      for (uint64_t p = 0; p < n; ++p) {
        // With two categories the closing segment would retrace the first, and with one it would
        // have no length.
        if (p + 1 == n && n < 3) break;
        const double a1 = static_cast<double>(p) * 2 * kPi / static_cast<double>(n) - kPi / 2;
        const double a2 = static_cast<double>((p + 1) % n) * 2 * kPi / static_cast<double>(n) - kPi / 2;
        emit_line(context, cx + R * f * std::cos(a1), cy + R * f * std::sin(a1), cx + R * f * std::cos(a2),
                  cy + R * f * std::sin(a2), "#D9D9D9", 0.5);
      }
    }
  }
  const double f_max = value_fraction(range, range.max);
  for (uint64_t i = 0; i < n; ++i) {
    if (!context.can_draw()) return;
    const double ex = cx + R * f_max * std::cos(theta(i)), ey = cy + R * f_max * std::sin(theta(i));
    emit_line(context, cx, cy, ex, ey, "#666666", 0.5);
    // The label's x is 16 px left of a point 10% beyond the spoke's end, so its 32 px width is
    // centred on that point.
    emit_text(context, category_text(plot.series, i), cx + 1.1 * (ex - cx) - 16, cy + 1.1 * (ey - cy), 32,
              *plot.base_style, TextAlign::left, 0);
  }
  const std::optional<std::string>& style = plot.group ? plot.group->radar_style : std::nullopt;
  // An absent or other style gets lines with markers, since only "standard" and "filled" suppress
  // them.
  const bool filled = style == "filled";
  const bool no_markers = style == "standard" || filled;
  for (size_t s = 0; s < plot.series.size(); ++s) {
    if (!context.can_draw()) return;
    const ChartSeriesRef& ref = plot.series[s];
    const std::string color = series_color(ref.series->color, s);
    const std::vector<RadarPoint> points =
        radar_series_points(ref, 0, n, R, range, axis_reversed, plot.chart_type, n, cx, cy);
    if (filled) {
      drawingml::PathCommands path;
      for (size_t k = 0; k < points.size(); ++k) {
        if (k == 0) path.push_back({drawingml::PathMove{points[k].x, points[k].y}});
        else path.push_back({drawingml::PathLine{points[k].x, points[k].y}});
      }
      path.push_back({drawingml::PathClose{}});
      // Any box works as the frame, as long as the same one is used to convert the px commands;
      // the outer area serves here.
      const PlotRect origin{a.x, a.y, a.w, a.h};
      emit_path(context, origin.x, origin.y, origin.w, origin.h, std::move(path), color, std::nullopt, 0);
    } else if (const std::optional<double> width = series_line_width(*ref.series)) {
      for (size_t k = 0; k < points.size(); ++k) {
        if (k + 1 == points.size() && points.size() < 3) break;
        const RadarPoint& p = points[k];
        const RadarPoint& q = points[(k + 1) % points.size()];
        emit_line(context, p.x, p.y, q.x, q.y, color, *width);
      }
    }
    for (uint64_t k = 0; k < points.size(); ++k) {
      if (!context.can_draw()) return;
      if (!no_markers) {
        draw_marker(context, marker_symbol(ref, k, s), points[k].x, points[k].y, marker_size(ref, k),
                    point_color(ref, k, s));
      }
      draw_data_label(context, plot, ref, s, k, points[k].x, points[k].y - 4, 48, category_abs_total(plot.series, k),
                      false);
    }
  }
}

}  // namespace vmq::render::chart

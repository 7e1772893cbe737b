/*
 * Draws scatter and bubble plot groups into the chart's draw context. Both routines work out the y
 * and x ranges first, draw the two value axes, then walk the series and map each plotted point to
 * pixels through those ranges. The scatter walk remembers the previous point to join points with
 * lines, while the bubble walk relies on an earlier pass that finds the largest size. Each stops
 * at the next point once the context can no longer draw.
 */
#include <algorithm>
#include <cmath>

#include "render/chart/data_labels.h"
#include "render/chart/families.h"
#include "render/chart/lookups.h"

namespace vmq::render::chart {

namespace {

// Bounds the work per series, not per chart; points beyond it are left out.
constexpr uint64_t kMaxPoints = 200000;

// A point needs both a finite x and a value; one lacking either is skipped, not drawn at zero.
bool plotted(const ChartSeriesRef& ref, uint64_t i) {
  return i < ref.series->x_values.size() && std::isfinite(ref.series->x_values[i]) && series_value_at(ref, i);
}

uint64_t examined(const ChartSeriesRef& ref) { return std::min(point_count(*ref.series), kMaxPoints); }

// Missing, non-finite and non-positive sizes all become 0, which the bubble loop skips.
double bubble_size(const ChartSeriesRef& ref, uint64_t i) {
  const auto& sizes = ref.series->bubble_sizes;
  return i < sizes.size() && std::isfinite(sizes[i]) && sizes[i] > 0 ? sizes[i] : 0;
}

}  // namespace

void draw_scatter_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const ValueAxisRange y_range = plot_group_value_range(plot);
  const ValueAxisRange x_range = scatter_x_range(plot, r.w);
  bool lines = true, markers = true;
  // An absent or unlisted style keeps both lines and markers.
  if (plot.group != nullptr && plot.group->scatter_style) {
    const std::string& style = *plot.group->scatter_style;
    if (style == "line" || style == "smooth") markers = false;
    else if (style == "marker") lines = false;
    else if (style == "none") lines = markers = false;
  }
  draw_value_axis(context, plot, r);
  draw_x_value_axis(context, plot, r, x_range);
  for (size_t s = 0; s < plot.series.size(); ++s) {
    const ChartSeriesRef& ref = plot.series[s];
    const std::string color = series_color(ref.series->color, s);
    const std::optional<double> width = series_line_width(*ref.series);
    // A point that is not plotted breaks the line: with point 2 missing, 0 and 1 are joined but 1
    // and 3 are not.
    bool previous = false;
    double px0 = 0, py0 = 0;
    for (uint64_t i = 0; i < examined(ref); ++i) {
      if (!context.can_draw()) return;
      if (!plotted(ref, i)) {
        previous = false;
        continue;
      }
      const double px = value_to_x(x_range, r.x, r.w, ref.series->x_values[i]);
      const double py = value_to_y(y_range, r.y, r.h, *series_value_at(ref, i));
      // Emitted before this point's marker, so the marker is drawn over the end of the line.
      if (lines && width && previous) emit_line(context, px0, py0, px, py, color, *width);
      double offset = 0;
      if (markers) {
        const uint8_t symbol = marker_symbol(ref, i, s);
        const double size = marker_size(ref, i);
        draw_marker(context, symbol, px, py, size, point_color(ref, i, s));
        offset = symbol == kMarkerUnknown ? 0 : size;
      }
      place_point_label(context, plot, ref, s, i, px, py, offset, category_abs_total(plot.series, i));
      previous = true;
      px0 = px, py0 = py;
    }
  }
}

void draw_bubble_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const ValueAxisRange y_range = plot_group_value_range(plot);
  const ValueAxisRange x_range = scatter_x_range(plot, r.w);
  double scale = 1;
  bool area = true;
  if (plot.group != nullptr) {
    const std::optional<double>& b = plot.group->bubble_scale;
    scale = std::clamp(b && std::isfinite(*b) ? *b : 100.0, 0.0, 300.0) / 100;
    area = plot.group->size_represents != "w";
  }
  draw_value_axis(context, plot, r);
  draw_x_value_axis(context, plot, r, x_range);
  // The maximum spans all series, so bubble sizes compare across them.
  double largest = 0;
  for (const ChartSeriesRef& ref : plot.series) {
    for (uint64_t i = 0; i < examined(ref); ++i) {
      if (plotted(ref, i)) largest = std::max(largest, bubble_size(ref, i));
    }
  }
  const double r_max = std::min(r.w, r.h) * 0.125 * scale;
  for (size_t s = 0; s < plot.series.size(); ++s) {
    const ChartSeriesRef& ref = plot.series[s];
    for (uint64_t i = 0; i < examined(ref); ++i) {
      if (!context.can_draw()) return;
      const double b = bubble_size(ref, i);
      if (!plotted(ref, i) || !(largest > 0) || !(b > 0)) continue;
      // With a largest size of 100, a size of 25 gets half the full radius when sizes stand for
      // area and a quarter otherwise. The radius never falls below 1.
      double ratio = std::min(1.0, b / largest);
      if (area) ratio = std::sqrt(ratio);
      const double radius = std::max(1.0, ratio * r_max);
      const double px = value_to_x(x_range, r.x, r.w, ref.series->x_values[i]);
      const double py = value_to_y(y_range, r.y, r.h, *series_value_at(ref, i));
      emit_path(context, px - radius, py - radius, 2 * radius, 2 * radius, regular_polygon(px, py, radius, 24, 0),
                point_color(ref, i, s), "#FFFFFF", 1);
      draw_data_label(context, plot, ref, s, i, px, py, 48, category_abs_total(plot.series, i), false);
    }
  }
}

}  // namespace vmq::render::chart

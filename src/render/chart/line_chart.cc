/*
 * Draws the line series of one plot into its rectangle, after the value axis and the category
 * labels. Each series is walked category by category: value, position, segment from the previous
 * point, marker, then label. Colours, widths and marker choices come from the lookups, and a
 * context that can draw no more ends the work midway.
 */
#include <cmath>

#include "render/chart/families.h"
#include "render/chart/lookups.h"

namespace vmq::render::chart {

void draw_line_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const uint64_t n = plot.category_count();
  if (plot.series.empty() || n == 0) return;
  const bool stacked = is_stacked(plot_grouping(plot));
  const ValueAxisRange range = plot_group_value_range(plot);
  const bool reversed = categories_reversed(plot);
  const bool markers = plot.group == nullptr || plot.group->marker.value_or(true);
  draw_value_axis(context, plot, r);
  draw_category_labels(context, plot, r, n);
  for (size_t s = 0; s < plot.series.size(); ++s) {
    const ChartSeriesRef& ref = plot.series[s];
    const std::string color = series_color(ref.series->color, s);
    const std::optional<double> width = series_line_width(*ref.series);
    double prev_x = 0, prev_y = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (!context.can_draw()) return;
      double v;
      if (stacked) {
        const auto stack = category_stack(plot, i);
        v = s < stack.size() ? stack[s].second : 0;
      } else {
        // A missing value is drawn as zero, so the line runs on through it without a gap.
        v = series_value_at(ref, i).value_or(0.0);
      }
      const double x = category_x(plot, r, static_cast<double>(category_position(i, n, reversed)), n);
      const double y = value_to_y(range, r.y, r.h, v);
      // The first point has no predecessor, and a series without a width shows no line, only its
      // markers and labels.
      if (i > 0 && width) emit_line(context, prev_x, prev_y, x, y, color, *width);
      double offset = 0;
      if (markers) {
        const uint8_t symbol = marker_symbol(ref, i, s);
        const double size = marker_size(ref, i);
        draw_marker(context, symbol, x, y, size, point_color(ref, i, s));
        offset = symbol == kMarkerUnknown ? 0 : size;
      }
      place_point_label(context, plot, ref, s, i, x, y, offset, category_abs_total(plot.series, i));
      prev_x = x, prev_y = y;
    }
  }
}

}  // namespace vmq::render::chart

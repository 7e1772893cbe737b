/*
 * Maps category positions to x coordinates and hands a plot group to the drawer of its chart type.
 * Pie kinds and radar get the outer area, the others the plot rectangle; an unlisted type is drawn
 * as bars.
 */
#include "render/chart/families.h"

namespace vmq::render::chart {

// Needs n above 0 outside "midCat". With n 5, r.w 400 and p 1, "midCat" gives r.x + 100, with the
// end points on the edges; otherwise the slot centre is r.x + 120.
double category_x(const ChartPlotInput& plot, const PlotRect& r, double p, uint64_t n) {
  const double count = static_cast<double>(n);
  if (plot.value_axis && plot.value_axis->cross_between == "midCat") {
    return r.x + p * r.w / std::max(count - 1, 1.0);
  }
  return r.x + (p + 0.5) * r.w / count;
}

void draw_plot_area(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect,
                    const OuterArea& outer) {
  if (plot.series.empty()) return;
  const std::string& type = plot.chart_type;
  if (type == "pie" || type == "ofPie" || type == "doughnut") {
    draw_pie_chart(context, plot, outer);
    return;
  }
  if (plot.category_count() == 0) return;
  if (type == "line" || (type == "stock" && plot.series.size() < 3)) draw_line_chart(context, plot, rect);
  else if (type == "stock") draw_stock_chart(context, plot, rect);
  else if (type == "area") draw_area_chart(context, plot, rect);
  else if (type == "surface") draw_surface_chart(context, plot, rect);
  else if (type == "radar") draw_radar_chart(context, plot, outer);
  else if (type == "scatter") draw_scatter_chart(context, plot, rect);
  else if (type == "bubble") draw_bubble_chart(context, plot, rect);
  else draw_bar_chart(context, plot, rect);
}

}  // namespace vmq::render::chart

// The chart families, each drawing one plot group into its rectangle (the
// polar ones into the outer area), and the dispatch by chart type.
#pragma once

#include "render/chart/axes.h"

namespace vmq::render::chart {

struct OuterArea {
  double x = 0, y = 0, w = 0, h = 0;
};

void draw_plot_area(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect,
                    const OuterArea& outer);

void draw_bar_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_line_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_area_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_stock_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_surface_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_pie_chart(ChartDrawContext& context, const ChartPlotInput& plot, const OuterArea& outer);
void draw_radar_chart(ChartDrawContext& context, const ChartPlotInput& plot, const OuterArea& outer);
void draw_scatter_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_bubble_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);

// x of category position p of n (line and area): on the ticks for
// crossBetween "midCat", else in the middle of its band.
double category_x(const ChartPlotInput& plot, const PlotRect& rect, double p, uint64_t n);

// One vertex per category index start..end-1 of a radar series.
struct RadarPoint {
  double x = 0, y = 0;
};
std::vector<RadarPoint> radar_series_points(const ChartSeriesRef& series, uint64_t start, uint64_t end, double radius,
                                            const ValueAxisRange& range, std::optional<bool> category_reversed,
                                            std::string_view direction, uint64_t count, double cx, double cy);

}  // namespace vmq::render::chart

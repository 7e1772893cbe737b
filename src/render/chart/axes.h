// The drawing routines the chart families share: the value axis with its
// gridlines, ticks, labels, lines and titles; the horizontal value labels
// of scatter and bubble charts; category labels under the plot; markers;
// and the anchoring of a point's data label.
#pragma once

#include <cstdint>

#include "render/chart/op_sink.h"
#include "render/chart/plot_input.h"
#include "render/chart/value_range.h"

namespace vmq::render::chart {

struct PlotRect {
  double x = 0, y = 0, w = 0, h = 0;
  double left_margin = 0;  // room left of the plot for labels
};

void draw_value_axis(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
void draw_x_value_axis(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect,
                       const ValueAxisRange& x_range);
void draw_category_labels(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect,
                          uint64_t categories);
void draw_marker(ChartDrawContext& context, uint8_t symbol, double cx, double cy, double size, std::string_view color);
void place_point_label(ChartDrawContext& context, const ChartPlotInput& plot, const ChartSeriesRef& ref,
                       uint64_t series_index, uint64_t point_index, double x, double y, double offset, double total);

// Whether the category labels are drawn: not when the category axis is
// deleted or its tick labels are switched off.
bool category_labels_shown(const ChartPlotInput& plot);
// Whether a value axis prints tick labels.
bool value_labels_shown(const ChartAxisLayout* axis);

// How the category labels of `plot` fit the placed plot rectangle: thinned
// to every k-th where their lines would overlap, turned where their widths
// would; a turned fit also gives the extra room it needs below the plot.
CategoryLabelFit fit_category_labels(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect);
double turned_labels_extra_bottom(const ChartPlotInput& plot, const CategoryLabelFit& fit);

// One category's label under the plot, centred on `centre` in a slot of
// `width` (split into lines), or turned when the fit says so.
void draw_category_label(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& rect, uint64_t i,
                         double centre, double width, const ChartTextStyle& style);

// A tick label: the axis' number format when it gives a text, else the
// percent or plain number text.
std::string tick_label(double t, const std::optional<std::string>& number_format, bool percent);

// The value-axis label style: the axis' text over the chart text.
ChartTextStyle value_axis_style(const ChartPlotInput& plot);
// The category-axis label style.
ChartTextStyle axis_text_style(const ChartPlotInput& plot);

// Corners of a regular polygon as a closed path in slide px.
drawingml::PathCommands regular_polygon(double cx, double cy, double r, int corners, double start_angle);

// The pieces of a label split at line feeds, each trimmed of white space.
std::vector<std::string> label_lines(std::string_view text);

}  // namespace vmq::render::chart

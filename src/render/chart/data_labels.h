// The data label of one point: an optional legend key and one text op per
// line, at an anchor the chart family chose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "render/chart/op_sink.h"
#include "render/chart/plot_input.h"

namespace vmq::render::chart {

// The point's own label style when it has one, else the series' style.
const ChartDataLabelStyle* effective_label_style(const ChartSeriesRef& ref, uint64_t point_index);

// What the label of the point says; nothing when it has no label.
std::optional<std::string> data_label_text(const ChartPlotInput& plot, const ChartSeriesRef& ref,
                                           uint64_t point_index, double total);

void draw_data_label(ChartDrawContext& context, const ChartPlotInput& plot, const ChartSeriesRef& ref,
                     uint64_t series_index, uint64_t point_index, double x, double y, double box_width, double total,
                     bool centred);

}  // namespace vmq::render::chart

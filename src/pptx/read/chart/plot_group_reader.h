// The plot groups of a chart's plot area, and the rules that say which plot
// area children are plot groups (and of what type) or axes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_plot_group.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

inline constexpr size_t kMaxAxisIds = 16;

// The chart type a plot area child names ("bar", "column", "line", ...),
// or none when it is no plot group. 3-D forms name their flat types.
std::optional<std::string> chart_type_name(const ChartNode& child);
bool is_axis_element(const ChartNode& child);
// Whether the group's series take their colours point by point.
bool varies_colors_by_point(const ChartNode& group);
// "1" and "true" both mark a dLbls or an axis deleted.
bool is_deleted(const ChartNode* element);

// One record per element, in order; groups read one after the other draw
// on the chart's series and point budgets in that order.
std::vector<ChartPlotGroup> read_plot_groups(const std::vector<const ChartNode*>& groups, ChartReadContext& context);

}  // namespace vmq::pptx::chart

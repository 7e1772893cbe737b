// The chart space of one chart part: plot groups with their series, point
// colours of groups that vary by point, axes, title, legend, text styles,
// background fill and the plot area's manual layout.
#pragma once

#include <optional>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/chart/chart_space.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

inline constexpr size_t kMaxPlotGroups = 64;
inline constexpr size_t kMaxAxes = 128;

// None when the tree has no plot area or no plot group in it.
std::optional<ChartSpace> read_chart_space(const ChartNode& root, const drawingml::ThemeColorsView& theme);

}  // namespace vmq::pptx::chart

// The content of one chart part: kind, title, legend, series, axes, plot
// groups, text styles, background fill and the plot area's manual layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_axis.h"
#include "pptx/model/chart/chart_plot_group.h"
#include "pptx/model/chart/chart_series.h"
#include "pptx/model/chart/chart_styles.h"

namespace vmq::pptx {

struct ChartSpace {
  std::string chart_type;
  std::optional<std::string> title;
  std::optional<ChartLegend> legend;
  std::vector<ChartSeries> series;  // every plot group's series, flat
  std::optional<ChartAxes> axes;
  std::vector<ChartPlotGroup> plot_groups;
  std::optional<std::vector<ChartAxis>> axis_list;
  std::optional<ChartTextProperties> text;
  std::optional<ChartTextProperties> title_text;
  std::optional<ChartFill> fill;
  std::optional<ChartManualLayout> plot_layout;

  bool operator==(const ChartSpace&) const = default;
};

}  // namespace vmq::pptx

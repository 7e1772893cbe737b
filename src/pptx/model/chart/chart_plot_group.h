// One plot of a chart's plot area (a bar, line, pie ... plot) with its
// options, the ids of its axes and its series.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_labels.h"
#include "pptx/model/chart/chart_series.h"

namespace vmq::pptx {

struct ChartPlotGroup {
  std::optional<std::string> chart_type;
  std::optional<std::string> grouping;
  std::optional<double> overlap;
  std::optional<double> gap_width;
  std::vector<std::string> axis_ids;
  std::vector<ChartSeries> series;
  bool vary_colors = false;
  std::optional<double> first_slice_angle;
  std::optional<double> hole_size;
  bool show_data_labels = false;
  std::optional<std::string> scatter_style;
  std::optional<std::string> radar_style;
  std::optional<double> bubble_scale;
  std::optional<std::string> size_represents;
  std::optional<bool> wireframe;
  bool hi_low_lines = false;
  bool up_down_bars = false;
  std::optional<bool> marker;  // the plot's marker switch
  std::optional<ChartDataLabels> data_labels;

  bool operator==(const ChartPlotGroup&) const = default;
};

}  // namespace vmq::pptx

// One axis of a chart. Numbers are the chart markup's values, unconverted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_styles.h"

namespace vmq::pptx {

struct ChartAxis {
  std::optional<std::string> id;
  std::optional<std::string> title;
  std::optional<double> min;
  std::optional<double> max;
  std::optional<std::vector<std::string>> labels;
  std::string axis_type;  // "category", "value", "date" or "series"
  std::optional<std::string> position;
  std::optional<std::string> cross_axis_id;
  std::optional<std::string> crosses;
  std::optional<double> crosses_at;
  std::optional<std::string> cross_between;
  std::optional<double> major_unit;
  std::optional<double> minor_unit;
  std::optional<double> logarithmic_base;
  bool reversed = false;
  std::optional<std::string> number_format;
  std::optional<std::string> major_tick_mark;
  std::optional<std::string> minor_tick_mark;
  std::optional<std::string> tick_label_position;
  bool hidden = false;
  bool major_gridlines = false;
  bool minor_gridlines = false;
  std::optional<ChartLine> major_gridline_line;
  std::optional<ChartLine> minor_gridline_line;
  std::optional<ChartTextProperties> text;
  std::optional<ChartLine> line;

  bool operator==(const ChartAxis&) const = default;
};

// The chart's main axes.
struct ChartAxes {
  std::optional<ChartAxis> category;
  std::optional<ChartAxis> value;

  bool operator==(const ChartAxes&) const = default;
};

}  // namespace vmq::pptx

// One data series of a chart.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_labels.h"
#include "pptx/model/chart/chart_styles.h"

namespace vmq::pptx {

// One number per point, NaN where a point has no value. Two lists are equal
// when they hold the same numbers with gaps in the same places.
struct ChartValueList : std::vector<double> {
  using vector::vector;

  bool operator==(const ChartValueList& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
      const double a = (*this)[i];
      const double b = other[i];
      if (!(a == b) && !(a != a && b != b)) return false;
    }
    return true;
  }
};

struct ChartSeries {
  std::optional<std::string> name;
  std::vector<std::string> categories;  // "" where a point has none
  ChartValueList values;
  std::string color;  // "#RRGGBB", with "AA" after when not opaque
  std::optional<double> index;
  std::optional<double> order;
  std::optional<std::string> category_formula;
  std::optional<std::string> value_formula;
  std::optional<std::string> value_format;
  std::optional<std::vector<std::string>> axis_ids;
  std::optional<std::vector<ChartPoint>> points;
  std::optional<std::string> grouping;
  std::optional<ChartMarker> marker;
  std::optional<bool> smooth;
  std::optional<ChartValueList> x_values;
  std::optional<ChartValueList> bubble_sizes;
  std::optional<ChartDataLabels> data_labels;
  std::optional<ChartLine> line;

  bool operator==(const ChartSeries&) const = default;
};

}  // namespace vmq::pptx

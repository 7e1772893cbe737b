// A chart part of a package and the chart it holds.
#pragma once

#include <optional>
#include <string>

#include "pptx/model/chart/chart_space.h"

namespace vmq::pptx {

struct ChartPart {
  std::string part_path;
  std::optional<std::string> theme_part_path;  // the theme the colours were resolved against
  ChartSpace chart;

  bool operator==(const ChartPart&) const = default;
};

}  // namespace vmq::pptx

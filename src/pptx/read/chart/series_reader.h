// The series of one plot group, each "ser" element read into a ChartSeries
// with its caches, colour, marker, line, data labels and point overrides.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_series.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

inline constexpr size_t kMaxDataPointsExamined = 100000;  // dPt elements per series

struct SeriesGroupFacts {
  bool varies_by_point = false;
  const std::vector<std::string>* axis_ids = nullptr;
  const std::optional<std::string>* grouping = nullptr;
};

// At most `allowed` series of the group's "ser" children, in document order.
std::vector<ChartSeries> read_group_series(const ChartNode& group, uint64_t allowed, const SeriesGroupFacts& facts,
                                           ChartReadContext& context);

// The colour of the first solidFill at or below the first spPr among the
// node's children.
std::optional<std::string> read_sppr_solid_color(const ChartNode& node, const ChartReadContext& context);

}  // namespace vmq::pptx::chart

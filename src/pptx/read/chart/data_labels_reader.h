// Data-label settings of a plot group or a series, with the labels of single
// points, which draw on the chart's point budget.
#pragma once

#include <optional>

#include "pptx/model/chart/chart_labels.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

inline constexpr size_t kMaxLabelsExamined = 100000;  // dLbl elements per dLbls
inline constexpr size_t kMaxPointLabels = 4096;       // kept per dLbls

// None for no element.
std::optional<ChartDataLabels> read_data_labels(const ChartNode* labels, ChartReadContext& context);
// The settings of a dLbls or dLbl element, without point labels.
ChartDataLabels read_data_label_options(const ChartNode& element, const ChartReadContext& context);

}  // namespace vmq::pptx::chart

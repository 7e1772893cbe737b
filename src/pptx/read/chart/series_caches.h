// The cached data of a series turned into dense lists: numbers (NaN for a
// gap) and texts ("" for a gap), indexed by each point's idx, bounded per
// list and by the chart's shared point budget.
#pragma once

#include <string>
#include <vector>

#include "pptx/model/chart/chart_series.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

inline constexpr size_t kMaxCachePoints = 100000;  // examined and produced per list

// Values, bubble sizes, and x values beside a "cat": numCache, else numLit.
ChartValueList read_number_list(const ChartNode* source, ChartReadContext& context);
// Categories from a "cat": strCache, multiLvlStrCache (its leaf level),
// numCache, strLit, numLit.
std::vector<std::string> read_text_list(const ChartNode* source, ChartReadContext& context);

struct XListData {
  std::vector<std::string> texts;
  ChartValueList numbers;
};
// Categories and x values from one "xVal" when the series has no "cat".
XListData read_combined_x_list(const ChartNode* source, ChartReadContext& context);

}  // namespace vmq::pptx::chart

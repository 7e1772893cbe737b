// One axis element of a plot area (catAx, valAx, dateAx, serAx) read into a
// ChartAxis; a pure function of the element.
#pragma once

#include "pptx/model/chart/chart_axis.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

ChartAxis read_chart_axis(const ChartNode& axis, const ChartReadContext& context);

}  // namespace vmq::pptx::chart

// Room around the plot rectangle for axis labels and titles, measured as
// the axis drawers will print them.
#pragma once

#include "render/chart/op_sink.h"
#include "render/chart/plot_input.h"

namespace vmq::render::chart {

struct PlotMargins {
  double left = 14.1;
  double top = 4.6;
  double right = 4.6;
  double bottom = 14.1;
  double overhang = 0;  // of the last horizontal label past the right edge
};

PlotMargins plot_margins(const ChartPlotInput* plot, ChartDrawContext& context);

}  // namespace vmq::render::chart

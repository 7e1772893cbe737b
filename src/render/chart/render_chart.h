// render_chart: one chart's view laid out into the child primitives of its
// chart primitive: background, title, plot groups by family, legend.
#pragma once

#include "render/chart/chart_views.h"
#include "render/chart/op_sink.h"

namespace vmq::render::chart {

// The outcome is the sink: its primitives and, when a text layout failed,
// its error. Drawing stops quietly once a budget is spent.
void render_chart(const ChartLayout& chart, double x, double y, double w, double h, ChartOpSink& sink);

// The colour of the chart-space background, when it has one.
std::optional<std::string> background_color(const ChartFillView& fill);

}  // namespace vmq::render::chart

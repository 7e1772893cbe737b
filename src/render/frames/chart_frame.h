// Chart frames: the chart part found by path and theme, its view built,
// laid out by render_chart into one chart primitive with a summary label.
#pragma once

#include <string>

#include "display/layout_context.h"
#include "pptx/model/chart/chart_space.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "render/frames/graphic_frame.h"

namespace vmq::render {

display::LayoutStatus layout_chart_frame(display::LayoutContext& context, const FrameRequest& frame,
                                         const pptx::ChartReference& chart);

// "column chart", "pie chart", "combo chart", ...
std::string chart_kind_label(const pptx::ChartSpace& chart);
// "{title}, {kind}, {n} series, {m} categories".
std::string chart_summary_label(const pptx::ChartSpace& chart);

}  // namespace vmq::render

// The chart legend: entries wrapped and measured into rows, placed by the
// legend position, the space it takes from the plot, and its drawing.
#pragma once

#include <string>
#include <vector>

#include "render/chart/lookups.h"
#include "render/chart/op_sink.h"

namespace vmq::render::chart {

struct LegendItem {
  std::vector<std::string> lines;
  std::string color;
  double width = 0;
  double height = 0;
};

struct LegendRow {
  std::vector<LegendItem> items;
  double width = 0;
  double height = 0;
};

struct LegendLayout {
  bool visible = false;
  bool horizontal = false;
  std::vector<LegendRow> rows;
  double x = 0, y = 0, w = 0, h = 0;
  double available_width = 0;  // of a horizontal legend
  double left_space = 0, right_space = 0;
  double top_band = 0, bottom_band = 0;  // taken by a top or bottom legend
  bool reserves_space = true;
};

struct ChartBox {
  double x = 0, y = 0, w = 0, h = 0;
};

LegendLayout layout_chart_legend(const ChartLayout& chart, const ChartBox& box, double title_band, bool has_title,
                                 double min_plot_height, const ChartTextStyle& style, ChartDrawContext& context);
void draw_chart_legend(const LegendLayout& legend, const ChartTextStyle& style, ChartDrawContext& context);

// Lines of at most `max_width` (cut to 120 characters first); never empty.
std::vector<std::string> wrap_text_lines(std::string_view text, double max_width, const ChartTextStyle& style,
                                         ChartOpSink& sink);

// The width estimate of a legend text from per-character em widths.
double estimate_text_width(std::string_view text, double size, double spacing);

}  // namespace vmq::render::chart

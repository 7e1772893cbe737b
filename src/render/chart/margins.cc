/*
 * Works out the room a plot needs on its four sides. Tick labels and category texts are built and
 * measured in their text styles, then added to titles and fixed gaps. Bar charts swap the sides,
 * with categories on the left and values below. Scatter and bubble charts also measure their x
 * axis for the overhang on the right.
 */
#include "render/chart/margins.h"

#include <algorithm>
#include <cmath>

#include "render/chart/axes.h"
#include "render/chart/lookups.h"
#include "render/chart/value_range.h"

namespace vmq::render::chart {

namespace {

constexpr uint64_t kMaxCategoryLabels = 200000;

struct ValueLabels {
  bool shown = false;
  double widest = 0;
  double last = 0;  // width of the last tick label
};

ValueLabels measure_ticks(ChartDrawContext& context, const ValueAxisRange& range, const ChartAxisLayout* axis,
                          const ChartTextStyle& style) {
  ValueLabels labels;
  const std::vector<double> ticks =
      axis_tick_values(range, axis != nullptr && axis->major_unit, axis ? axis->major_unit : std::nullopt);
  labels.shown = !ticks.empty();
  for (double t : ticks) {
    const std::string text = tick_label(t, axis ? axis->number_format : std::nullopt, range.percent);
    const double w = text_width_or_estimate(context.sink, text, style);
    labels.widest = std::max(labels.widest, w);
    // Overwritten on each pass, so it ends as the width of the last tick in the list.
    labels.last = w;
  }
  return labels;
}

}  // namespace

PlotMargins plot_margins(const ChartPlotInput* plot, ChartDrawContext& context) {
  PlotMargins m;
  if (plot == nullptr) return m;
  const ChartTextStyle value_style = value_axis_style(*plot);
  const ChartTextStyle category_style = axis_text_style(*plot);
  const double vs = value_style.size, cs = category_style.size;

  ValueLabels value;
  if (value_labels_shown(plot->value_axis)) {
    value = measure_ticks(context, plot_group_value_range(*plot), plot->value_axis, value_style);
  }
  const bool category_labels = category_labels_shown(*plot);
  // The cap bounds the measuring work for very long category lists.
  const uint64_t count = std::min(plot->category_count(), kMaxCategoryLabels);
  const bool bar = plot->chart_type == "bar";
  size_t max_lines = 1;
  double widest_line = 0;
  if (category_labels) {
    for (uint64_t i = 0; i < count; ++i) {
      const std::string text = category_text(plot->series, i);
      const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
      max_lines = std::max(max_lines, lines);
      // Bar charts print categories beside the plot, where their width matters; for the other
      // types just the line count is needed, as it adds height.
      if (bar) {
        for (const std::string& line : label_lines(text)) {
          widest_line = std::max(widest_line, text_width_or_estimate(context.sink, line, category_style));
        }
      }
    }
  }
  // The first line counts as 1 and each further one as 1.2, so three lines take 3.4 times the text
  // size.
  const double lines = 1 + 1.2 * static_cast<double>(max_lines - 1);
  const double title_value = plot->value_axis_title && !plot->value_axis_title->empty() ? 1.4 * vs : 0;
  const double title_category = plot->category_axis_title && !plot->category_axis_title->empty() ? 1.4 * vs : 0;

  if (bar) {
    m.left = title_category + 0.6 * cs + 7 + widest_line + 9.5;
    m.bottom = title_value + (value.shown ? 0.6 * vs + 7 + 9.5 + vs : 14.1);
    m.top = 4.6;
    // Half of the last tick label reaches past the right edge: a label 20 wide gives an overhang
    // of 10 and a right margin of 14.6.
    m.overhang = value.shown ? value.last / 2 : 0;
    m.right = 4.6 + m.overhang;
    return m;
  }
  m.left = title_value + (value.shown ? value.widest + 9.5 + 0.6 * vs + 7 : 14.1);
  m.top = value.shown ? std::max(0.5 * vs - 0.7, 4.6) : 4.6;
  m.bottom = title_category + (category_labels ? lines * cs + 0.6 * cs + 7 + 9.5 : 14.1);
  m.overhang = 0;
  if (plot->chart_type == "scatter" || plot->chart_type == "bubble") {
    const ChartAxisLayout* x = plot->x_value_axis;
    // A null x axis still gets its ticks measured; hiding the axis skips this and leaves the
    // overhang at 0.
    if (!(x && x->hidden)) {
      const ValueAxisRange xr = scatter_x_range(*plot, 0);
      ValueLabels xl = measure_ticks(context, xr, x, *plot->base_style);
      if (xl.shown) m.overhang = xl.last / 2;
    }
  }
  m.right = 4.6 + m.overhang;
  return m;
}

}  // namespace vmq::render::chart

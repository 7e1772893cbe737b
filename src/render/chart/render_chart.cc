/*
 * Lays out and draws a whole chart into the sink. The background and title come first; then the
 * series become one plot input per group, or a single flat one, whose margins, the title band and
 * the legend's space decide the plot rectangle. That order matters, since each step uses the sizes
 * found before it, and category labels can only be fitted once the rectangle is known. The plots
 * are drawn next and the legend last, with one context counting all operations.
 */
#include "render/chart/render_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/chart/families.h"
#include "render/chart/legend.h"
#include "render/chart/lookups.h"
#include "render/chart/margins.h"

namespace vmq::render::chart {

namespace {

constexpr size_t kMaxPlotGroups = 64;

// Keeps the chart box finite, so the sums and products of the layout below start from usable
// numbers.
double sane(double v) { return std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0; }

std::string hex_color(const std::array<uint8_t, 4>& c, bool with_alpha) {
  // Room for "#", eight digits and the terminator.
  char buffer[10];
  if (with_alpha) std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", c[0], c[1], c[2], c[3]);
  else std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c[0], c[1], c[2]);
  return buffer;
}

// Types without a rectangular plot; they take no part in the margins.
bool pie_like(const std::string& type) {
  return type == "pie" || type == "doughnut" || type == "ofPie" || type == "radar";
}

// A NaN in b is ignored, but a NaN already in a stays, because the comparison inside std::max is
// then false.
double max_keeping_first(double a, double b) { return std::isnan(b) ? a : std::max(a, b); }

}  // namespace

// Reduces a fill to one flat colour, or nothing when there is no fill. Patterns average their two
// colours, so black and white give "#7F7F7F"; a pattern with one colour, or one that cannot be
// read, falls back to the colour it has or to its foreground.
std::optional<std::string> background_color(const ChartFillView& fill) {
  switch (fill.kind) {
    case FillKind::none:
      return std::nullopt;
    case FillKind::solid:
      return fill.solid;
    case FillKind::unsupported:
      return "#FFFFFF";
    case FillKind::pattern: {
      if (fill.foreground && !fill.background) return *fill.foreground;
      if (!fill.foreground && fill.background) return *fill.background;
      if (!fill.foreground) return "#FFFFFF";
      const auto fg = parse_hex_rgb(*fill.foreground), bg = parse_hex_rgb(*fill.background);
      if (!fg || !bg) return *fill.foreground;
      std::array<uint8_t, 4> mean{};
      for (size_t i = 0; i < 3; ++i) mean[i] = static_cast<uint8_t>(((*fg)[i] + (*bg)[i]) / 2);
      return hex_color(mean, false);
    }
    case FillKind::gradient: {
      if (fill.gradient.empty()) return "#FFFFFF";
      std::vector<std::array<uint8_t, 4>> colors;
      for (const std::string& text : fill.gradient) {
        auto c = parse_hex_color(text);
        // A single unreadable stop makes the whole gradient white.
        if (!c) return "#FFFFFF";
        colors.push_back(*c);
      }
      uint64_t alpha = 0;
      for (const auto& c : colors) alpha += c[3];
      std::array<uint8_t, 4> out{};
      for (size_t ch = 0; ch < 3; ++ch) {
        uint64_t sum = 0;
        // Channels are weighted by alpha so that transparent stops do not tint the result: opaque
        // red with fully transparent blue gives "#FF00007F". If all stops are transparent the
        // weights sum to 0, and a plain mean is used instead.
        for (const auto& c : colors) sum += alpha > 0 ? uint64_t{c[ch]} * c[3] : c[ch];
        out[ch] = static_cast<uint8_t>(alpha > 0 ? sum / alpha : sum / colors.size());
      }
      out[3] = static_cast<uint8_t>(alpha / colors.size());
      return hex_color(out, out[3] != 255);
    }
  }
  return std::nullopt;
}

void render_chart(const ChartLayout& chart, double x, double y, double w, double h, ChartOpSink& sink) {
  x = sane(x), y = sane(y), w = sane(w), h = sane(h);
  ChartDrawContext context{sink};
  const ChartTextStyle base = chart_text_style(chart.text, 10, 400);
  const ChartTextStyle legend_style = chart_text_style(text_over(chart.legend_text, chart.text), 10, 400);

  if (auto color = background_color(chart.fill)) emit_fill_rect(context, x, y, w, h, *color);

  const bool has_title = chart.title && !chart.title->empty();
  double title_band = 9.5;
  if (has_title) {
    const ChartTextStyle title_style = chart_text_style(text_over(chart.title_text, chart.text), 13, 600);
    ChartTextStyle drawn = title_style;
    // Shrinks the title so that its band takes at most half the height, unless the floor of 1 px
    // applies. With h 60 the limit is 8.5 / 1.22, about 6.97, and the band comes to 30.
    drawn.size = std::min(title_style.size, std::max(1.0, (h * 0.5 - 9.5 - 12) / 1.22));
    emit_text(context, *chart.title, x + 9.5, y + 9.5 + 0.95 * drawn.size, std::max(w - 19, 0.0), drawn,
              TextAlign::centered, 0);
    title_band = drawn.size * 1.22 + 9.5 + 12;
  }

  // One input per plot group, or one flat input for the top-level series.
  SeriesBudget budget;
  std::vector<ChartPlotInput> inputs;
  auto common = [&](ChartPlotInput& input) {
    input.chart_text = chart.text;
    input.base_style = &base;
  };
  if (!chart.plot_groups.empty()) {
    const ChartAxisLayout* first_value = nullptr;
    const size_t groups = std::min(chart.plot_groups.size(), kMaxPlotGroups);
    for (size_t g = 0; g < groups; ++g) {
      const ChartPlotGroupLayout& group = chart.plot_groups[g];
      ChartPlotInput input;
      common(input);
      input.chart_type = group.chart_type ? *group.chart_type : chart.chart_type;
      input.series = build_series_refs(group.series, budget);
      input.group = &group;
      const GroupValueAxes axes = value_axes_for_group(chart.axes, chart.chart_type, group.chart_type, group.axis_ids);
      input.value_axis = axes.value;
      input.x_value_axis = axes.x_value;
      input.category_axis = category_axis_for_ids(chart.axes, group.axis_ids);
      if (input.category_axis) input.category_axis_title = input.category_axis->title;
      if (input.value_axis) input.value_axis_title = input.value_axis->title;
      // Chart-level bounds and titles stand in only when neither the chart nor the group describes
      // axes.
      if (chart.axes.empty() && group.axis_ids.empty()) {
        input.value_min = chart.value_min;
        input.value_max = chart.value_max;
        input.category_axis_title = chart.category_axis_title;
        input.value_axis_title = chart.value_axis_title;
      }
      if (g == 0) first_value = input.value_axis;
      // A later group is secondary only if its value axis differs from the first group's; when the
      // first group has none, no group is.
      input.secondary = g > 0 && input.value_axis && first_value && input.value_axis->id != first_value->id;
      inputs.push_back(std::move(input));
    }
  } else {
    ChartPlotInput input;
    common(input);
    input.chart_type = chart.chart_type;
    input.series = build_series_refs(chart.series, budget);
    input.value_min = chart.value_min;
    input.value_max = chart.value_max;
    input.category_axis_title = chart.category_axis_title;
    input.value_axis_title = chart.value_axis_title;
    for (const ChartAxisLayout& axis : chart.axes) {
      // In the flat case the first axis that is not a value axis serves the categories; value_axis
      // stays null and the chart's own bounds apply.
      if (axis.kind != AxisKind::value) {
        input.category_axis = &axis;
        break;
      }
    }
    inputs.push_back(std::move(input));
  }

  PlotMargins margins;
  bool measured = false;
  for (const ChartPlotInput& input : inputs) {
    if (pie_like(input.chart_type) || input.secondary) continue;
    const PlotMargins m = plot_margins(&input, context);
    // The first measured group replaces the default margins; taking the maximum at once would let
    // a larger default win.
    if (!measured) {
      margins = m;
      measured = true;
      continue;
    }
    margins.left = max_keeping_first(margins.left, m.left);
    margins.top = max_keeping_first(margins.top, m.top);
    margins.right = max_keeping_first(margins.right, m.right);
    margins.bottom = max_keeping_first(margins.bottom, m.bottom);
    margins.overhang = max_keeping_first(margins.overhang, m.overhang);
  }

  double axis_title_band = 0;
  double secondary_column = 0;
  bool all_pie_like = true;
  for (const ChartPlotInput& input : inputs) {
    const bool bar = input.chart_type == "bar";
    all_pie_like = all_pie_like && pie_like(input.chart_type);
    if (bar && input.category_axis && input.category_axis->title && !input.category_axis->title->empty()) {
      axis_title_band = 18;
    }
    if (bar && input.secondary) axis_title_band = 18;
    // A secondary value axis needs a band above the plot for "bar" and a column at its right for
    // other types.
    if (!bar && input.secondary) secondary_column = 38;
  }
  if (chart.plot_groups.empty() && chart.chart_type == "bar" && chart.category_axis_title &&
      !chart.category_axis_title->empty()) {
    axis_title_band = 18;
  }
  // The legend layout receives this height, so the bands and margins must be known before it runs.
  const double min_plot_height = all_pie_like ? 33.5 : axis_title_band + 24 + margins.top + margins.bottom;

  const ChartBox box{x, y, w, h};
  const LegendLayout legend =
      layout_chart_legend(chart, box, title_band, has_title, min_plot_height, legend_style, context);
  const bool side_title_band = has_title;
  const double band_for_plot = side_title_band ? title_band : 9.5;
  const double top = y + band_for_plot + legend.top_band;
  double bottom = y + h;
  // This bottom edge shapes only the outer area of the round charts; the plot rectangle works out
  // its own height.
  if (legend.top_band > 0) bottom = y + h - 9.5;
  if (legend.bottom_band > 0) bottom = y + h - 9.5 - legend.bottom_band;
  const double inner_width = std::max(w - legend.left_space - legend.right_space, 0.0);

  PlotRect rect;
  if (chart.plot_layout) {
    const auto& l = *chart.plot_layout;
    // A manual layout gives fractions of the chart box and bypasses margins and legend: with w
    // 400, an l.x of 0.1 starts the plot 40 px in. Each side keeps at least 24 px.
    rect = {x + l.x * w, y + l.y * h, std::max(l.w * w, 24.0), std::max(l.h * h, 24.0), margins.left};
  } else {
    rect.x = x + legend.left_space + margins.left;
    rect.y = std::min(axis_title_band + top + margins.top, y + h);
    const double right = legend.right_space > 0 ? margins.overhang : margins.right + 9.5;
    rect.w = std::max(inner_width - margins.left - right - secondary_column, 24.0);
    // Uses rect.y, which must be set first; a tall title or legend thus shortens the plot instead
    // of pushing it down.
    rect.h = std::max(y + h - legend.bottom_band - margins.bottom - rect.y, 24.0);
    rect.left_margin = margins.left;
  }
  // Category labels that crowd the placed plot are thinned or turned; turned
  // ones take room below the plot (at most 40% of its height).
  double turned_extra = 0;
  for (ChartPlotInput& input : inputs) {
    input.category_fit = fit_category_labels(context, input, rect);
    // Secondary groups get a label fit too but reserve no room below the plot.
    if (!input.secondary) turned_extra = std::max(turned_extra, turned_labels_extra_bottom(input, input.category_fit));
  }
  // A plot 200 px high that needs 100 px gives up only 80 and keeps 120. A manual layout is left
  // as given.
  if (!chart.plot_layout && turned_extra > 0) rect.h = std::max(rect.h - std::min(turned_extra, 0.4 * rect.h), 24.0);
  const OuterArea outer{x + std::min(legend.left_space, w), top, inner_width, std::max(bottom - top, 0.0)};
  for (const ChartPlotInput& input : inputs) {
    if (!context.can_draw()) break;
    draw_plot_area(context, input, rect, outer);
  }
  draw_chart_legend(legend, legend_style, context);
}

}  // namespace vmq::render::chart

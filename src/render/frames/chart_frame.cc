/*
 * Turns a frame that refers to a chart into one primitive, either the drawn chart with a text
 * summary or a placeholder box. The chart part is laid out against the theme's minor font and
 * drawn into a sink, whose collected primitives become the content of the frame's primitive.
 * Labels reach the font store, theme and substitution log through a callback handed to the sink.
 * The chart primitive budget lives in the shared context, so a chart drawn earlier leaves less for
 * a later one.
 */
#include "render/frames/chart_frame.h"

#include <algorithm>

#include "drawingml/theme_defaults/theme_fonts.h"
#include "pptx/model/theme/theme_views.h"
#include "render/chart/chart_views.h"
#include "render/chart/render_chart.h"
#include "render/chart_label/chart_label.h"
#include "render/walk/placement.h"

namespace vmq::render {

namespace {

void append_chart_placeholder(display::LayoutContext& context, const FrameRequest& frame) {
  context.primitives.push_back(
      node_primitive(frame.identity, frame.placement, display::PlaceholderContent{std::string("Chart")}));
}

// The lists of one series may differ in length and an absent optional list counts as zero, so 4
// categories with 5 values give 5.
uint64_t longest_list(const pptx::ChartSeries& s) {
  return std::max({s.categories.size(), s.values.size(), s.x_values ? s.x_values->size() : size_t{0},
                   s.bubble_sizes ? s.bubble_sizes->size() : size_t{0}});
}

}  // namespace

std::string chart_kind_label(const pptx::ChartSpace& chart) {
  if (chart.plot_groups.size() >= 2) return "combo chart";
  // With exactly one plot group its own type wins; with no group, or a group without a type, the
  // chart's type is used.
  const std::string& type = chart.plot_groups.size() == 1 && chart.plot_groups[0].chart_type
                                ? *chart.plot_groups[0].chart_type
                                : chart.chart_type;
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"bar", "bar chart"},         {"pie", "pie chart"},         {"ofPie", "pie chart"},
      {"line", "line chart"},       {"area", "area chart"},       {"radar", "radar chart"},
      {"stock", "stock chart"},     {"bubble", "bubble chart"},   {"scatter", "scatter chart"},
      {"surface", "surface chart"}, {"doughnut", "doughnut chart"}};
  for (const auto& [text, kind] : kKinds) {
    if (type == text) return std::string(kind);
  }
  // A type that is not in the table, an empty one included, also ends up here.
  return "column chart";
}

std::string chart_summary_label(const pptx::ChartSpace& chart) {
  uint64_t series = 0, categories = 0;
  // The groups are counted only when the chart's own list is empty, so a series present in both
  // places is not counted twice.
  if (!chart.series.empty()) {
    series = chart.series.size();
    // Categories are a maximum while series are a count: 3 series of 4 values read "3 series, 4
    // categories".
    for (const pptx::ChartSeries& s : chart.series) categories = std::max(categories, longest_list(s));
  } else {
    for (const pptx::ChartPlotGroup& group : chart.plot_groups) {
      series += group.series.size();
      for (const pptx::ChartSeries& s : group.series) categories = std::max(categories, longest_list(s));
    }
  }
  const std::string title = chart.title && !chart.title->empty() ? *chart.title : "Untitled chart";
  return title + ", " + chart_kind_label(chart) + ", " + std::to_string(series) + " series, " +
         std::to_string(categories) + " categories";
}

display::LayoutStatus layout_chart_frame(display::LayoutContext& context, const FrameRequest& frame,
                                         const pptx::ChartReference& reference) {
  // A missing reference or part is no error: the frame gets its placeholder and the slide goes on.
  if (!reference.part_path) {
    append_chart_placeholder(context, frame);
    return std::nullopt;
  }
  const pptx::ChartPart* part = context.find_chart(*reference.part_path, context.theme_part_path);
  if (part == nullptr) {
    append_chart_placeholder(context, frame);
    return std::nullopt;
  }
  // Set before any label is laid out, because the labels write to this same log.
  context.substitutions.label = frame.identity.shapeId;
  const drawingml::ThemeFontsView fonts = pptx::theme_fonts_view(context.theme);
  const std::string minor_font = drawingml::theme_font_for_script(&fonts, "+mn-lt");
  const chart::ChartLayout layout = chart::build_chart_layout(part->chart, minor_font);

  // Without a font store the layouter is empty and every label fails with
  // "no font registered", as slide text does.
  std::optional<ChartLabelContext> labels;
  // The callback below captures labels by reference, so labels must live until render_chart has
  // returned.
  chart::ChartTextLayouter layouter;
  if (context.font_store != nullptr) {
    labels.emplace(*context.font_store, text::TextTheme{context.colors, fonts}, frame.identity.shapeId,
                   context.substitutions);
    layouter = [&labels](const ChartLabelRequest& request) { return layout_chart_label(*labels, request); };
  }
  chart::ChartOpSink sink(std::move(layouter), context.chart_primitive_budget, frame.identity.objectId);
  const float* box = frame.placement.box;
  chart::render_chart(layout, box[0], box[1], box[2], box[3], sink);
  // On an error nothing has been appended to the context yet and the budget is still untouched.
  if (sink.error) return *sink.error;

  // The minimum keeps the unsigned budget from wrapping below zero.
  context.chart_primitive_budget -= std::min<uint64_t>(context.chart_primitive_budget, sink.primitives.size());
  context.primitives.push_back(node_primitive(
      frame.identity, frame.placement,
      display::ChartContent{chart_summary_label(part->chart), std::move(sink.primitives)}));
  return std::nullopt;
}

}  // namespace vmq::render

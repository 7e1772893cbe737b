/*
 * Turns the element tree of a chart part into one ChartSpace. read_chart_space finds the plot
 * area, reads its plot groups, fills in missing point colours and then reads axes, title, legend,
 * text, fill and layout from the same tree. One ChartReadContext runs through these steps with the
 * theme and the remaining budgets, so the groups are read first and the default point colours
 * spend only what is then left. Once a plot group has been found, an optional part that is absent
 * is left out and the rest is still returned.
 */
#include "pptx/read/chart/chart_space_reader.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "pptx/read/chart/axis_reader.h"
#include "pptx/read/chart/chart_text_reading.h"
#include "pptx/read/chart/plot_group_reader.h"
#include "pptx/read/chart/series_reader.h"

namespace vmq::pptx::chart {
namespace {

// The chart's own title: the first "title" below the root that is not
// inside the plot area, where the axis titles stand.
const ChartNode* find_chart_title(const ChartNode& node, size_t depth) {
  // Uses the same limit as find_descendant, with the root's children at depth 1. That lookup would
  // not do here, because it also goes into the plot area and could return an axis title.
  if (depth > kMaxSearchDepth) return nullptr;
  for (const ChartNode& child : node.children) {
    if (child.local == "plotArea") continue;
    if (child.local == "title") return &child;
    if (const ChartNode* found = find_chart_title(child, depth + 1)) return found;
  }
  return nullptr;
}

// Drops the fraction and clamps to the range of uint64_t, since casting a double outside that
// range is undefined. So 2.7 gives 2, -1 gives 0, and 2^64 or more gives the largest value.
uint64_t whole_index(double index) {
  if (!(index > 0)) return 0;  // negative numbers and NaN
  if (index >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(index);
}

// Points in default colours for the values of a series that varies by
// point and has no colour of its own.
void complete_point_colors(const ChartNode& element, ChartPlotGroup& group, ChartReadContext& context) {
  size_t next = 0;
  for (const ChartNode& ser : element.children) {
    if (ser.local != "ser") continue;
    // The nth ser element is paired with the nth entry of group.series, so next has to advance
    // even for a series that is skipped below. Elements beyond the last entry are ignored.
    if (next == group.series.size()) break;
    ChartSeries& series = group.series[next++];
    if (read_sppr_solid_color(ser, context)) continue;
    if (!series.points) series.points.emplace();
    // A point without an index cannot be matched to a value, so a single one stops the filling for
    // the whole series.
    bool all_indexed = true;
    std::set<uint64_t> taken;
    for (const ChartPoint& point : *series.points) {
      if (!point.index) {
        all_indexed = false;
        break;
      }
      taken.insert(whole_index(*point.index));
    }
    if (all_indexed) {
      uint64_t appended = 0;
      for (size_t position = 0; position < series.values.size(); ++position) {
        if (appended >= context.points_left) break;
        // With the values 5, NaN, 7 and an existing point at index 0, only position 2 gets a new
        // point, coloured with accent3.
        if (!std::isfinite(series.values[position]) || taken.count(position)) continue;
        series.points->push_back(
            ChartPoint{static_cast<double>(position), std::nullopt, default_series_color(context, position)});
        ++appended;
      }
      context.take_points(appended);
    }
    // Takes back the list made above when nothing went into it, so a series without points still
    // reads as none.
    if (series.points->empty()) series.points.reset();
  }
}

// The single type given for the whole chart: five names pass unchanged, ofPie becomes pie, and a
// missing or different type becomes line. The plot groups keep their own types.
std::string reduced_chart_type(const std::optional<std::string>& type) {
  if (!type) return "line";
  if (*type == "bar" || *type == "column" || *type == "line" || *type == "pie" || *type == "doughnut") return *type;
  if (*type == "ofPie") return "pie";
  return "line";
}

// Layers the title's styles. The base comes from txPr, or from the rich text when txPr gives
// nothing, and the first rPr under the rich text then overrides it field by field. A base of 18 pt
// and a run that sets only bold give 18 pt bold.
std::optional<ChartTextProperties> read_title_text(const ChartNode& title, const ChartReadContext& context) {
  const ChartNode* rich = at_or_below(&title, "rich");
  std::optional<ChartTextProperties> base = read_text_properties(first_child(title, "txPr"), context);
  if (!base) base = read_text_properties(rich, context);
  const ChartNode* run = rich ? at_or_below(rich, "rPr") : nullptr;
  if (!run) return base;
  ChartTextProperties own = read_chart_run_properties(*run, context);
  if (chart_text_properties_is_empty(own)) return base;
  if (!base) return own;
  return merge_chart_text_properties(own, *base);
}

std::optional<ChartLegend> read_legend(const ChartNode& root, const ChartReadContext& context) {
  const ChartNode* legend = at_or_below(&root, "legend");
  if (!legend) return std::nullopt;
  ChartLegend out;
  if (auto position = child_value(*legend, "legendPos")) {
    if (*position == "b") out.position = "bottom";
    else if (*position == "l") out.position = "left";
    else if (*position == "r") out.position = "right";
    else if (*position == "t") out.position = "top";
    else if (*position == "tr") out.position = "topRight";
  }
  if (const ChartNode* overlay = first_child(*legend, "overlay")) {
    auto value = value_of(*overlay);
    // An overlay element without a value counts as true; only "false" and "0" turn it off.
    out.overlay = !(value && (*value == "false" || *value == "0"));
  }
  out.visible = true;
  out.text = read_text_properties(first_child(*legend, "txPr"), context);
  return out;
}

// None means that no fill is named here, while ChartFillUnsupported marks one that is named but
// cannot be expressed, such as a picture or a solid fill whose colour cannot be read.
std::optional<ChartFill> read_fill(const ChartNode& root, const ChartReadContext& context) {
  const ChartNode* shape = first_child(root, "spPr");
  if (!shape) return std::nullopt;
  if (has_child(*shape, "noFill")) return ChartFillNone{};
  if (const ChartNode* solid = first_child(*shape, "solidFill")) {
    if (auto color = color_of_children(*solid, context)) return ChartFillSolid{std::move(*color)};
    return ChartFillUnsupported{};
  }
  if (const ChartNode* gradient = first_child(*shape, "gradFill")) {
    if (auto colors = read_gradient_colors(*gradient, context)) return ChartFillGradient{std::move(*colors)};
    return ChartFillUnsupported{};
  }
  if (const ChartNode* pattern = first_child(*shape, "pattFill")) {
    // Unlike the solid and gradient cases, a pattern is returned even when neither of its colours
    // can be read.
    ChartFillPattern out;
    if (const ChartNode* fg = first_child(*pattern, "fgClr")) out.foreground = color_of_children(*fg, context);
    if (const ChartNode* bg = first_child(*pattern, "bgClr")) out.background = color_of_children(*bg, context);
    return out;
  }
  if (has_child(*shape, "blipFill") || has_child(*shape, "grpFill")) return ChartFillUnsupported{};
  return std::nullopt;
}

std::optional<ChartManualLayout> read_plot_layout(const ChartNode& plot_area) {
  const ChartNode* manual = first_child(first_child(plot_area, "layout"), "manualLayout");
  if (!manual) return std::nullopt;
  // A missing value compares unequal as well, so the layout counts only when the target and both
  // modes are written out.
  if (child_value(*manual, "layoutTarget") != std::optional<std::string_view>("inner")) return std::nullopt;
  if (child_value(*manual, "xMode") != std::optional<std::string_view>("edge")) return std::nullopt;
  if (child_value(*manual, "yMode") != std::optional<std::string_view>("edge")) return std::nullopt;
  auto x = read_child_number(*manual, "x");
  auto y = read_child_number(*manual, "y");
  auto w = read_child_number(*manual, "w");
  auto h = read_child_number(*manual, "h");
  if (!x || !y || !w || !h) return std::nullopt;
  // x and y may be exactly 0 or 1, while w and h must be above zero and have no upper bound. One
  // number out of range drops the whole layout.
  if (!(*w > 0) || !(*h > 0) || *x < 0 || *x > 1 || *y < 0 || *y > 1) return std::nullopt;
  return ChartManualLayout{*x, *y, *w, *h};
}

}  // namespace

std::optional<ChartSpace> read_chart_space(const ChartNode& root, const drawingml::ThemeColorsView& theme) {
  const ChartNode* plot_area = at_or_below(&root, "plotArea");
  if (!plot_area) return std::nullopt;
  std::vector<const ChartNode*> group_elements;
  for (const ChartNode& child : plot_area->children) {
    if (group_elements.size() == kMaxPlotGroups) break;
    if (chart_type_name(child)) group_elements.push_back(&child);
  }
  if (group_elements.empty()) return std::nullopt;

  ChartReadContext context;
  context.theme = &theme;
  ChartSpace space;
  space.plot_groups = read_plot_groups(group_elements, context);
  // Index i is used for both lists, which relies on read_plot_groups returning one group per
  // element in the same order.
  for (size_t i = 0; i < group_elements.size(); ++i) {
    if (varies_colors_by_point(*group_elements[i])) complete_point_colors(*group_elements[i], space.plot_groups[i], context);
  }
  space.chart_type = reduced_chart_type(space.plot_groups[0].chart_type);
  for (const ChartPlotGroup& group : space.plot_groups) {
    for (const ChartSeries& series : group.series) {
      // The flat list runs through the groups in order and takes over just these four fields, so
      // the completed point colours are found only in plot_groups.
      ChartSeries flat;
      flat.name = series.name;
      flat.categories = series.categories;
      flat.values = series.values;
      flat.color = series.color;
      space.series.push_back(std::move(flat));
    }
  }
  std::vector<ChartAxis> axes;
  for (const ChartNode& child : plot_area->children) {
    if (axes.size() == kMaxAxes) break;
    if (is_axis_element(child)) axes.push_back(read_chart_axis(child, context));
  }
  if (!axes.empty()) space.axis_list = std::move(axes);
  // The main axes are read afresh from the plot area, not taken from axis_list. The labels set
  // below therefore appear only on axes.category, and an axis beyond the limit of the list can
  // still be found here.
  const ChartNode* category = first_child(*plot_area, "catAx");
  if (!category) category = first_child(*plot_area, "dateAx");
  const ChartNode* value = first_child(*plot_area, "valAx");
  if (category || value) {
    ChartAxes main;
    if (category) main.category = read_chart_axis(*category, context);
    if (value) main.value = read_chart_axis(*value, context);
    if (main.category && !space.series.empty() && !space.series[0].categories.empty()) {
      main.category->labels = space.series[0].categories;
    }
    space.axes = std::move(main);
  }
  const ChartNode* title = root.local == "title" ? &root : find_chart_title(root, 1);
  if (title) {
    space.title = read_chart_text(title);
    space.title_text = read_title_text(*title, context);
  }
  space.text = read_text_properties(first_child(root, "txPr"), context);
  space.legend = read_legend(root, context);
  space.fill = read_fill(root, context);
  space.plot_layout = read_plot_layout(*plot_area);
  return space;
}

}  // namespace vmq::pptx::chart

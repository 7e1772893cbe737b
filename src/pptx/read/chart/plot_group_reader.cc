#include "pptx/read/chart/plot_group_reader.h"

#include <array>
#include <utility>

#include "drawingml/attributes/attribute_parsers.h"
#include "pptx/read/chart/chart_text_reading.h"
#include "pptx/read/chart/data_labels_reader.h"
#include "pptx/read/chart/series_reader.h"

namespace vmq::pptx::chart {
namespace {

constexpr size_t kMaxSeriesForLabels = 1024;

std::string normalized_name(std::string_view local) {
  std::string name(local);
  for (size_t at = name.find("3DChart"); at != std::string::npos; at = name.find("3DChart", at)) {
    name.replace(at, 7, "Chart");
  }
  return name;
}

template <size_t N>
std::optional<std::string> one_of(std::optional<std::string_view> value, const std::array<std::string_view, N>& allowed) {
  if (!value) return std::nullopt;
  for (std::string_view word : allowed) {
    if (*value == word) return std::string(word);
  }
  return std::nullopt;
}

bool read_vary_colors(const ChartNode& group) {
  const ChartNode* vary = first_child(group, "varyColors");
  if (!vary) return true;
  auto value = value_of(*vary);
  return !(value && (*value == "false" || *value == "0"));
}

bool shows_data_labels(const ChartNode& group) {
  const ChartNode* own = first_child(group, "dLbls");
  if (own && !is_deleted(own)) return true;
  size_t seen = 0;
  for (const ChartNode& child : group.children) {
    if (child.local != "ser") continue;
    if (seen++ == kMaxSeriesForLabels) break;
    const ChartNode* labels = first_child(child, "dLbls");
    if (labels && !is_deleted(labels)) return true;
  }
  return false;
}

ChartPlotGroup read_plot_group(const ChartNode& element, ChartReadContext& context) {
  static constexpr std::array<std::string_view, 4> kGroupings = {"standard", "stacked", "percentStacked", "clustered"};
  static constexpr std::array<std::string_view, 6> kScatterStyles = {"none", "line", "lineMarker", "marker", "smooth",
                                                                     "smoothMarker"};
  static constexpr std::array<std::string_view, 3> kRadarStyles = {"standard", "marker", "filled"};
  static constexpr std::array<std::string_view, 2> kSizeRepresents = {"area", "w"};
  ChartPlotGroup out;
  out.grouping = one_of(child_value(element, "grouping"), kGroupings);
  for (const ChartNode& child : element.children) {
    if (out.axis_ids.size() == kMaxAxisIds) break;
    if (child.local != "axId") continue;
    auto id = value_of(child);
    if (id && !id->empty()) out.axis_ids.emplace_back(*id);
  }
  const SeriesGroupFacts facts{varies_colors_by_point(element), &out.axis_ids, &out.grouping};
  out.series = read_group_series(element, context.series_left, facts, context);
  context.series_left -= std::min<uint64_t>(context.series_left, out.series.size());
  out.chart_type = chart_type_name(element);
  out.overlap = drawingml::parse_attr_f64(child_value(element, "overlap"));
  out.gap_width = drawingml::parse_attr_f64(child_value(element, "gapWidth"));
  out.vary_colors = read_vary_colors(element);
  out.first_slice_angle = drawingml::parse_attr_f64(child_value(element, "firstSliceAngle"));
  out.hole_size = drawingml::parse_attr_f64(child_value(element, "holeSize"));
  out.show_data_labels = shows_data_labels(element);
  out.scatter_style = one_of(child_value(element, "scatterStyle"), kScatterStyles);
  out.radar_style = one_of(child_value(element, "radarStyle"), kRadarStyles);
  out.bubble_scale = drawingml::parse_attr_f64(child_value(element, "bubbleScale"));
  out.size_represents = one_of(child_value(element, "sizeRepresents"), kSizeRepresents);
  out.wireframe = read_bool_child(element, "wireframe");
  out.hi_low_lines = has_child(element, "hiLowLines");
  out.up_down_bars = has_child(element, "upDownBars");
  out.marker = read_bool_child(element, "marker");
  out.data_labels = read_data_labels(first_child(element, "dLbls"), context);
  return out;
}

}  // namespace

std::optional<std::string> chart_type_name(const ChartNode& child) {
  const std::string name = normalized_name(child.local);
  if (name == "barChart") return child_value(child, "barDir") == std::optional<std::string_view>("bar") ? "bar" : "column";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes = {{
      {"lineChart", "line"},
      {"pieChart", "pie"},
      {"areaChart", "area"},
      {"radarChart", "radar"},
      {"stockChart", "stock"},
      {"ofPieChart", "ofPie"},
      {"bubbleChart", "bubble"},
      {"scatterChart", "scatter"},
      {"surfaceChart", "surface"},
      {"doughnutChart", "doughnut"},
  }};
  for (const auto& [element, type] : kTypes) {
    if (name == element) return std::string(type);
  }
  return std::nullopt;
}

bool is_axis_element(const ChartNode& child) {
  return child.local == "catAx" || child.local == "valAx" || child.local == "serAx" || child.local == "dateAx";
}

bool varies_colors_by_point(const ChartNode& group) {
  if (!read_vary_colors(group)) return false;
  const std::string name = normalized_name(group.local);
  if (name == "pieChart" || name == "ofPieChart" || name == "doughnutChart") return true;
  if (name != "barChart") return false;
  size_t series = 0;
  for (const ChartNode& child : group.children) series += child.local == "ser" ? 1 : 0;
  return series == 1;
}

bool is_deleted(const ChartNode* element) {
  auto value = child_value(*element, "delete");
  return value && (*value == "1" || *value == "true");
}

std::vector<ChartPlotGroup> read_plot_groups(const std::vector<const ChartNode*>& groups, ChartReadContext& context) {
  std::vector<ChartPlotGroup> out;
  out.reserve(groups.size());
  for (const ChartNode* group : groups) out.push_back(read_plot_group(*group, context));
  return out;
}

}  // namespace vmq::pptx::chart

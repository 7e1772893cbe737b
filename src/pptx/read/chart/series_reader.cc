#include "pptx/read/chart/series_reader.h"

#include <algorithm>
#include <utility>

#include "drawingml/attributes/attribute_parsers.h"
#include "pptx/read/chart/chart_text_reading.h"
#include "pptx/read/chart/data_labels_reader.h"
#include "pptx/read/chart/series_caches.h"

namespace vmq::pptx::chart {
namespace {

std::optional<ChartMarker> read_marker(const ChartNode& ser, const ChartReadContext& context) {
  const ChartNode* marker = first_child(ser, "marker");
  if (!marker) return std::nullopt;
  ChartMarker out;
  if (auto symbol = child_value(*marker, "symbol")) out.symbol = std::string(*symbol);
  out.size = drawingml::parse_attr_f64(child_value(*marker, "size"));
  if (const ChartNode* fill = at_or_below(first_child(*marker, "spPr"), "solidFill")) {
    out.color = color_of_children(*fill, context);
  }
  if (!out.symbol && !out.size && !out.color) return std::nullopt;
  return out;
}

std::optional<double> read_u32_child(const ChartNode& node, std::string_view local) {
  auto value = drawingml::parse_attr_u32(child_value(node, local));
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

std::optional<std::vector<ChartPoint>> read_points(const ChartNode& ser, const std::optional<std::string>& explicit_color,
                                                   uint64_t position, bool varies_by_point, ChartReadContext& context) {
  const uint64_t limit = std::min<uint64_t>(context.points_left, kMaxDataPointsExamined);
  uint64_t examined = 0;
  std::vector<ChartPoint> points;
  for (const ChartNode& dpt : ser.children) {
    if (examined == limit) break;
    if (dpt.local != "dPt") continue;
    ++examined;
    ChartPoint point;
    if (const ChartNode* idx = first_child(dpt, "idx")) {
      auto index = drawingml::parse_attr_u32(value_of(*idx));
      if (!index) continue;
      point.index = static_cast<double>(*index);
    }
    point.explosion = drawingml::parse_attr_f64(child_value(dpt, "explosion"));
    if (auto own = read_sppr_solid_color(dpt, context)) {
      point.color = std::move(*own);
    } else if (explicit_color) {
      point.color = *explicit_color;
    } else if (varies_by_point && point.index) {
      point.color = default_series_color(context, static_cast<uint64_t>(*point.index));
    } else {
      point.color = default_series_color(context, position);
    }
    points.push_back(std::move(point));
  }
  context.take_points(examined);
  if (points.empty()) return std::nullopt;
  return points;
}

std::optional<std::string> read_value_format(const ChartNode* values) {
  const ChartNode* cache = at_or_below(values, "numCache");
  if (!cache) cache = at_or_below(values, "numLit");
  const ChartNode* code = first_child(cache, "formatCode");
  if (!code) return std::nullopt;
  std::string text = node_text(*code);
  if (text.empty()) return std::nullopt;
  return text;
}

ChartSeries read_one_series(const ChartNode& ser, uint64_t position, const SeriesGroupFacts& facts,
                            ChartReadContext& context) {
  ChartSeries out;
  out.marker = read_marker(ser, context);
  const std::optional<std::string> explicit_color = read_sppr_solid_color(ser, context);
  out.points = read_points(ser, explicit_color, position, facts.varies_by_point, context);
  const ChartNode* cat = first_child(ser, "cat");
  const ChartNode* x_val = first_child(ser, "xVal");
  std::optional<ChartValueList> x_values;
  if (cat) {
    out.categories = read_text_list(cat, context);
  } else if (x_val) {
    XListData both = read_combined_x_list(x_val, context);
    out.categories = std::move(both.texts);
    x_values = std::move(both.numbers);
  }
  const ChartNode* val = first_child(ser, "val");
  if (!val) val = first_child(ser, "yVal");
  out.values = read_number_list(val, context);
  if (cat && x_val) x_values = read_number_list(x_val, context);
  if (x_values && !x_values->empty()) out.x_values = std::move(x_values);
  out.name = read_chart_text(first_child(ser, "tx"));
  out.color = explicit_color ? *explicit_color : default_series_color(context, position);
  out.index = read_u32_child(ser, "idx");
  out.order = read_u32_child(ser, "order");
  out.category_formula = read_formula(cat ? cat : x_val);
  out.value_formula = read_formula(val);
  out.value_format = read_value_format(val);
  if (facts.axis_ids && !facts.axis_ids->empty()) out.axis_ids = *facts.axis_ids;
  if (facts.grouping) out.grouping = *facts.grouping;
  if (child_value(ser, "smooth") == std::optional<std::string_view>("1")) out.smooth = true;
  if (ChartValueList sizes = read_number_list(first_child(ser, "bubbleSize"), context); !sizes.empty()) {
    out.bubble_sizes = std::move(sizes);
  }
  out.data_labels = read_data_labels(first_child(ser, "dLbls"), context);
  out.line = read_chart_line(first_child(ser, "spPr"), context);
  return out;
}

}  // namespace

std::optional<std::string> read_sppr_solid_color(const ChartNode& node, const ChartReadContext& context) {
  const ChartNode* fill = at_or_below(first_child(node, "spPr"), "solidFill");
  if (!fill) return std::nullopt;
  return color_of_children(*fill, context);
}

std::vector<ChartSeries> read_group_series(const ChartNode& group, uint64_t allowed, const SeriesGroupFacts& facts,
                                           ChartReadContext& context) {
  std::vector<ChartSeries> out;
  uint64_t position = 0;
  for (const ChartNode& child : group.children) {
    if (allowed == 0) break;
    if (child.local != "ser") continue;
    --allowed;
    out.push_back(read_one_series(child, position++, facts, context));
  }
  return out;
}

}  // namespace vmq::pptx::chart

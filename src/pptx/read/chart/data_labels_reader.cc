/*
 * Reads the data labels of a chart element: the options that hold for all labels and the entries
 * for single points. read_data_labels walks the dLbl children within the context's point budget
 * and passes each to read_point_label. Both levels share read_data_label_options, which looks only
 * at direct children, so the options of a single point never mix with those of the whole set.
 */
#include "pptx/read/chart/data_labels_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "drawingml/attributes/attribute_parsers.h"
#include "pptx/read/chart/chart_text_reading.h"

namespace vmq::pptx::chart {
namespace {

// The runs of a label's rich text, kept only when they hold a field.
std::optional<std::vector<ChartLabelRun>> read_runs(const ChartNode* tx) {
  const ChartNode* rich = at_or_below(tx, "rich");
  if (!rich) return std::nullopt;
  std::vector<ChartLabelRun> runs;
  bool has_field = false;
  for (const ChartNode& paragraph : rich->children) {
    if (paragraph.local != "p") continue;
    // Separates paragraphs, not runs: "a" in one paragraph and a field in the next give "a", a
    // line break and the field. Empty paragraphs at the start add nothing.
    if (!runs.empty()) runs.push_back({ChartLabelRun::Kind::Text, "\n"});
    for (const ChartNode& piece : paragraph.children) {
      if (piece.local == "r") {
        runs.push_back({ChartLabelRun::Kind::Text, node_text(piece)});
      } else if (piece.local == "fld") {
        runs.push_back({ChartLabelRun::Kind::Field, std::string(attribute(piece, "type").value_or(""))});
        has_field = true;
      }
    }
  }
  // Without a field the runs say no more than the joined text that read_point_label stores anyway.
  if (!has_field) return std::nullopt;
  return runs;
}

// None when the label's idx is there but unusable.
std::optional<ChartPointLabel> read_point_label(const ChartNode& label, const ChartReadContext& context) {
  ChartPointLabel out;
  if (const ChartNode* idx = first_child(label, "idx")) {
    auto index = drawingml::parse_attr_u32(value_of(*idx));
    // A label with no idx is kept without an index, but one whose idx cannot be parsed is dropped
    // whole.
    if (!index) return std::nullopt;
    out.index = static_cast<double>(*index);
  }
  const ChartNode* tx = first_child(label, "tx");
  out.text = read_chart_text(tx);
  out.runs = read_runs(tx);
  out.labels = read_data_label_options(label, context);
  return out;
}

}  // namespace

ChartDataLabels read_data_label_options(const ChartNode& element, const ChartReadContext& context) {
  ChartDataLabels out;
  out.deleted = read_bool_child(element, "delete");
  out.show_value = read_bool_child(element, "showVal");
  out.show_category_name = read_bool_child(element, "showCatName");
  out.show_series_name = read_bool_child(element, "showSerName");
  out.show_percent = read_bool_child(element, "showPercent");
  out.show_legend_key = read_bool_child(element, "showLegendKey");
  out.show_bubble_size = read_bool_child(element, "showBubbleSize");
  if (const ChartNode* separator = first_child(element, "separator")) {
    // The separator is not trimmed, since white space such as the blank in ", " or a line break is
    // part of it.
    std::string text = node_text(*separator);
    if (!text.empty()) out.separator = std::move(text);
  }
  if (auto position = value_of(first_child(element, "dLblPos"))) out.position = std::string(*position);
  if (const ChartNode* format = first_child(element, "numFmt")) {
    if (auto code = attribute(*format, "formatCode")) out.number_format = std::string(*code);
  }
  out.text = read_text_properties(first_child(element, "txPr"), context);
  return out;
}

std::optional<ChartDataLabels> read_data_labels(const ChartNode* labels, ChartReadContext& context) {
  if (!labels) return std::nullopt;
  // Fixed before the loop, as the budget is charged only once at the end. With no points left, the
  // single labels are skipped but the shared options are still read.
  const uint64_t limit = std::min<uint64_t>(context.points_left, kMaxLabelsExamined);
  uint64_t examined = 0;
  std::vector<ChartPointLabel> points;
  for (const ChartNode& child : labels->children) {
    if (examined == limit) break;
    if (child.local != "dLbl") continue;
    // Counted before reading, so unusable labels and those beyond kMaxPointLabels also use up the
    // budget.
    ++examined;
    if (auto label = read_point_label(child, context); label && points.size() < kMaxPointLabels) {
      points.push_back(std::move(*label));
    }
  }
  context.take_points(examined);
  ChartDataLabels out = read_data_label_options(*labels, context);
  if (!points.empty()) out.points = std::move(points);
  return out;
}

}  // namespace vmq::pptx::chart

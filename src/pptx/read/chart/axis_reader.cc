/*
 * Fills a ChartAxis from one axis element of a chart. Each member is looked up by child name on
 * its own, so the order of the children does not matter. Words are either copied as they stand or
 * checked against a fixed list, and numbers go through parse_attr_f64. Titles, lines and text
 * properties are left to the shared chart readers, the last two with the caller's context.
 */
#include "pptx/read/chart/axis_reader.h"

#include <string>

#include "drawingml/attributes/attribute_parsers.h"
#include "pptx/read/chart/chart_text_reading.h"
#include "pptx/read/chart/plot_group_reader.h"

namespace vmq::pptx::chart {
namespace {

// The lookups return views, so the text is copied to let the axis own its strings.
std::optional<std::string> copied(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  return std::string(*value);
}

// The match is exact and case-sensitive: "midCat" is kept, "midcat" gives none, just as an absent
// value does.
std::optional<std::string> kept_if(std::optional<std::string_view> value, std::initializer_list<std::string_view> words) {
  if (!value) return std::nullopt;
  for (std::string_view word : words) {
    if (*value == word) return std::string(word);
  }
  return std::nullopt;
}

std::optional<std::string> axis_position(std::optional<std::string_view> value) {
  // The length test makes reading the first character valid and also stops a longer word such as
  // "bottom" from passing as "b".
  if (!value || value->size() != 1) return std::nullopt;
  switch ((*value)[0]) {
    case 'b': return "bottom";
    case 'l': return "left";
    case 'r': return "right";
    case 't': return "top";
    default: return std::nullopt;
  }
}

std::string axis_type(std::string_view local) {
  if (local == "catAx") return "category";
  if (local == "dateAx") return "date";
  if (local == "serAx") return "series";
  // Every other element name counts as a value axis, so the caller must pass only axis elements.
  return "value";
}

}  // namespace

ChartAxis read_chart_axis(const ChartNode& axis, const ChartReadContext& context) {
  ChartAxis out;
  out.id = copied(child_value(axis, "axId"));
  out.title = read_chart_text(first_child(axis, "title"));
  const ChartNode* scaling = first_child(axis, "scaling");
  // Without a scaling element these four members keep the defaults of ChartAxis.
  if (scaling) {
    out.min = drawingml::parse_attr_f64(child_value(*scaling, "min"));
    out.max = drawingml::parse_attr_f64(child_value(*scaling, "max"));
    out.logarithmic_base = drawingml::parse_attr_f64(child_value(*scaling, "logBase"));
    // Comparing optionals makes an absent orientation unequal to "maxMin", so it reads as not
    // reversed.
    out.reversed = child_value(*scaling, "orientation") == std::optional<std::string_view>("maxMin");
  }
  out.axis_type = axis_type(axis.local);
  out.position = axis_position(child_value(axis, "axPos"));
  out.cross_axis_id = copied(child_value(axis, "crossAx"));
  out.crosses = kept_if(child_value(axis, "crosses"), {"autoZero", "min", "max"});
  out.crosses_at = drawingml::parse_attr_f64(child_value(axis, "crossesAt"));
  out.cross_between = kept_if(child_value(axis, "crossBetween"), {"between", "midCat"});
  out.major_unit = drawingml::parse_attr_f64(child_value(axis, "majorUnit"));
  out.minor_unit = drawingml::parse_attr_f64(child_value(axis, "minorUnit"));
  // The format sits in the formatCode attribute, so child_value is not used here.
  if (const ChartNode* format = first_child(axis, "numFmt")) out.number_format = copied(attribute(*format, "formatCode"));
  // Tick marks and the label position are passed on unchecked, unlike crosses and crossBetween, so
  // users of the axis can meet words outside any fixed set.
  out.major_tick_mark = copied(child_value(axis, "majorTickMark"));
  out.minor_tick_mark = copied(child_value(axis, "minorTickMark"));
  out.tick_label_position = copied(child_value(axis, "tickLblPos"));
  // "true" deletes as "1" does: a deleted axis must not draw.
  if (const ChartNode* deleted = first_child(axis, "delete")) {
    auto value = value_of(*deleted);
    out.hidden = value && (*value == "1" || *value == "true");
  }
  const ChartNode* major = first_child(axis, "majorGridlines");
  const ChartNode* minor = first_child(axis, "minorGridlines");
  // The presence of the element alone turns gridlines on, even when it has no line properties.
  out.major_gridlines = major != nullptr;
  out.minor_gridlines = minor != nullptr;
  // `major` and `minor` may be null here, so these calls rely on first_child and read_chart_line
  // both taking a null pointer.
  out.major_gridline_line = read_chart_line(first_child(major, "spPr"), context);
  out.minor_gridline_line = read_chart_line(first_child(minor, "spPr"), context);
  out.text = read_text_properties(first_child(axis, "txPr"), context);
  out.line = read_chart_line(first_child(axis, "spPr"), context);
  return out;
}

}  // namespace vmq::pptx::chart

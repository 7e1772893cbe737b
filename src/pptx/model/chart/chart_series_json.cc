/*
 * Converts chart series and plot groups to and from JSON, along with the number lists that series
 * hold. The number list has its own codec because null stands for a gap, kept in memory as NaN;
 * its text reader and its value reader apply the same rule. Series and plot groups are described
 * field by field, and the array form of each depends on the order of those fields. A plot group
 * holds whole series, so reading one runs the series description and, through it, the number list
 * codec.
 */
#include <cmath>
#include <limits>

#include "json/describe.h"
#include "json/text_source.h"
#include "json/value_source.h"
#include "pptx/model/chart/chart_json.h"

namespace px = vmq::pptx;

namespace vmq::json {

namespace {

// Since NaN is unequal to itself, code looking for gaps must test with x != x or isnan;
// ChartValueList's own comparison already treats two gaps as equal.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Widens any JSON number to double. Integers above 2^53 may be rounded: 9007199254740993 becomes
// 9007199254740992. The final return is reached only for a kind outside the three cases.
double number_value(const Number& n) {
  switch (n.kind) {
    case Number::Kind::U64: return static_cast<double>(n.u);
    case Number::Kind::I64: return static_cast<double>(n.i);
    case Number::Kind::F64: return n.f;
  }
  return kGap;
}

}  // namespace

// Appends to out without clearing it, so the caller passes an empty list. The text [1, null, 2.5]
// gives 1.0, NaN, 2.5.
bool Codec<px::ChartValueList>::read(TextSource& s, px::ChartValueList& out) {
  int c = s.peek_ws();
  if (c != '[') {
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here("a sequence");
  }
  if (!s.enter()) return false;
  bool first = true;
  bool ok = true;
  for (;;) {
    // Positive means another element follows, 0 that the array has ended, negative that reading
    // failed.
    int r = s.next_element(first);
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    bool is_null = false;
    // Null is tried before the number, because read_number is asked for an f64 only. A false
    // return is a failure; a value that is not null returns true with is_null still false.
    if (!s.take_null(is_null)) {
      ok = false;
      break;
    }
    if (is_null) {
      out.push_back(kGap);
      continue;
    }
    Number n;
    if (!s.read_number(n, "f64")) {
      ok = false;
      break;
    }
    out.push_back(number_value(n));
  }
  // Failures inside the loop break instead of returning, so that leave() balances enter() on each
  // path out of it and end_array learns the outcome through ok.
  s.leave();
  return s.end_array(ok);
}

// The same rules for a parsed value. The depth limit is checked before the type, and elements
// ahead of a bad one have already been appended when the read fails.
bool Codec<px::ChartValueList>::read(ValueSource& s, px::ChartValueList& out) {
  if (s.too_deep()) return s.fail("recursion limit exceeded");
  if (!s.value().is_array()) return s.invalid_type("a sequence");
  const Array& items = s.value().as_array();
  out.reserve(items.size());
  for (const Value& item : items) {
    switch (item.kind()) {
      case Value::Kind::Null: out.push_back(kGap); break;
      case Value::Kind::U64: out.push_back(static_cast<double>(item.as_u64())); break;
      case Value::Kind::I64: out.push_back(static_cast<double>(item.as_i64())); break;
      case Value::Kind::F64: out.push_back(item.as_f64()); break;
      default: {
        // Strings, booleans, arrays and objects end up here; a number written as a string is not
        // converted.
        ValueSource child = s.child(item);
        return child.invalid_type("f64");
      }
    }
  }
  return true;
}

// An infinity is written as null just as a gap is, so it comes back as NaN.
bool Codec<px::ChartValueList>::write(Writer& w, const px::ChartValueList& values) {
  return w.f64_array(values.data(), values.size());
}

// valueFormat may be missing at the end of an array form that stops just
// before it; axisIds after it may not.
template <>
struct Describe<px::ChartSeries> {
  using T = px::ChartSeries;
  // An array form needs the first 14 members, up to smooth; the last four may be left off.
  // Position decides meaning there, so a field inserted in the middle shifts each one after it.
  static constexpr auto shape = record<T>("ChartSeries",
      field("name", &T::name).skip_if_none(),
      field("categories", &T::categories),
      field("values", &T::values),
      field("color", &T::color),
      field("index", &T::index).skip_if_none(),
      field("order", &T::order).skip_if_none(),
      field("categoryFormula", &T::category_formula).skip_if_none(),
      field("valueFormula", &T::value_formula).skip_if_none(),
      field("valueFormat", &T::value_format).defaulted().skip_if_none(),
      field("axisIds", &T::axis_ids).skip_if_none(),
      field("points", &T::points).skip_if_none(),
      field("grouping", &T::grouping).skip_if_none(),
      field("marker", &T::marker).skip_if_none(),
      field("smooth", &T::smooth).skip_if_none(),
      field("xValues", &T::x_values).defaulted().skip_if_none(),
      field("bubbleSizes", &T::bubble_sizes).defaulted().skip_if_none(),
      field("dataLabels", &T::data_labels).defaulted().skip_if_none(),
      field("line", &T::line).defaulted().skip_if_none());
};

template <>
struct Describe<px::ChartPlotGroup> {
  using T = px::ChartPlotGroup;
  // An array form needs the first 10 members, up to showDataLabels; the nine after it may be left
  // off. hiLowLines and upDownBars are defaulted but not skipped: they may be missing on reading,
  // yet are written even when false.
  static constexpr auto shape = record<T>("ChartPlotGroup",
      field("chartType", &T::chart_type).skip_if_none(),
      field("grouping", &T::grouping).skip_if_none(),
      field("overlap", &T::overlap).skip_if_none(),
      field("gapWidth", &T::gap_width).skip_if_none(),
      field("axisIds", &T::axis_ids),
      field("series", &T::series),
      field("varyColors", &T::vary_colors),
      field("firstSliceAngle", &T::first_slice_angle).skip_if_none(),
      field("holeSize", &T::hole_size).skip_if_none(),
      field("showDataLabels", &T::show_data_labels),
      field("scatterStyle", &T::scatter_style).defaulted().skip_if_none(),
      field("radarStyle", &T::radar_style).defaulted().skip_if_none(),
      field("bubbleScale", &T::bubble_scale).defaulted().skip_if_none(),
      field("sizeRepresents", &T::size_represents).defaulted().skip_if_none(),
      field("wireframe", &T::wireframe).defaulted().skip_if_none(),
      field("hiLowLines", &T::hi_low_lines).defaulted(),
      field("upDownBars", &T::up_down_bars).defaulted(),
      field("marker", &T::marker).defaulted().skip_if_none(),
      field("dataLabels", &T::data_labels).defaulted().skip_if_none());
};

}  // namespace vmq::json

// ChartValueList is not listed, since its codec is written out above.
VMQ_JSON_DEFINE(px::ChartSeries)
VMQ_JSON_DEFINE(px::ChartPlotGroup)

namespace vmq::pptx {

void write_chart_series(const ChartSeries& series, std::string& out) { json::append_json(out, series); }
void write_chart_plot_group(const ChartPlotGroup& group, std::string& out) { json::append_json(out, group); }

json::Result<ChartSeries> read_chart_series_json_bytes(std::string_view bytes) {
  return json::from_bytes<ChartSeries>(bytes);
}
// The list readers need no code of their own: the vector type leads to the same series codec for
// each element.
json::Result<std::vector<ChartSeries>> read_chart_series_list_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ChartSeries>>(bytes);
}
json::Result<ChartPlotGroup> read_chart_plot_group_json_bytes(std::string_view bytes) {
  return json::from_bytes<ChartPlotGroup>(bytes);
}
json::Result<std::vector<ChartPlotGroup>> read_chart_plot_group_list_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ChartPlotGroup>>(bytes);
}

}  // namespace vmq::pptx

/*
 * Converts point-label runs, data-label settings, point labels and point overrides to and from
 * JSON. The run has a hand-written codec with one reader for raw text and one for an already
 * parsed value, and the two must accept the same shapes. The other records are described field by
 * field, and the generic record code reads and writes them from those descriptions. Settings and
 * point labels nest in each other: settings hold a list of point labels, and each of those holds
 * its own settings. The write functions and the list reader at the end only pick the codec by
 * type.
 */
#include "json/describe.h"
#include "json/detail/unexpected.h"
#include "json/text_source.h"
#include "json/value_source.h"
#include "pptx/model/chart/chart_json.h"

namespace px = vmq::pptx;

namespace {

// The position in this array is the number run_kind returns, and both readers take 0 as Text and
// anything else they accept as Field. A new kind also needs a case in run_kind, in both readers
// and in write.
constexpr std::string_view kRunKinds[] = {"text", "field"};

// Gives the name's position in kRunKinds, or -1 when it is unknown. The match is exact, so "field"
// gives 1 and "Field" gives -1.
int run_kind(std::string_view name) {
  if (name == kRunKinds[0]) return 0;
  if (name == kRunKinds[1]) return 1;
  return -1;
}

// The 2 is the length of kRunKinds and must grow with it.
std::string unknown_run(std::string_view name) { return vmq::json::detail::unknown_variant(name, kRunKinds, 2); }

}  // namespace

namespace vmq::json {

// A run read like an enum whose two variants each hold a string: a bare
// variant name lacks its text, and the object closes after its one entry.
bool Codec<px::ChartLabelRun>::read(TextSource& s, px::ChartLabelRun& out) {
  int c = s.peek_ws();
  if (c == '"') {
    // A bare string never makes a run; this branch only picks the error. "text" is reported as a
    // variant lacking its content, "bold" as an unknown variant.
    std::string_view name;
    if (!s.read_string_view(name)) return false;
    if (run_kind(name) < 0) return s.fail_here(unknown_run(name));
    return s.fail_here(detail::invalid_type("unit variant", "newtype variant"));
  }
  if (c != '{') {
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.fail_peek("expected value");
  }
  if (!s.enter()) return false;
  std::string_view name;
  if (!s.read_string_view(name, "variant identifier")) return false;
  // The name is checked before its value is read, so an unknown key is reported even when the
  // value after it is also wrong. out.kind is set only once the value has been read.
  const int kind = run_kind(name);
  if (kind < 0) return s.fail_here(unknown_run(name));
  if (!s.object_colon() || !s.read_string(out.value)) return false;
  out.kind = kind == 0 ? px::ChartLabelRun::Kind::Text : px::ChartLabelRun::Kind::Field;
  s.leave();
  // Only the closing brace may follow the single entry. In {"text":"a","field":"b"} the comma
  // lands here and gives "expected value".
  const int d = s.peek_ws();
  if (d == '}') {
    s.eat();
    return true;
  }
  if (d < 0) return s.fail_here("EOF while parsing an object");
  return s.fail_here("expected value");
}

bool Codec<px::ChartLabelRun>::read(ValueSource& s, px::ChartLabelRun& out) {
  const Value& v = s.value();
  if (v.is_string()) {
    if (run_kind(v.as_string()) < 0) return s.fail(unknown_run(v.as_string()));
    return s.fail(detail::invalid_type("unit variant", "newtype variant"));
  }
  if (!v.is_object()) return s.invalid_type("string or map");
  const Object& members = v.as_object();
  // Checked before members[0] is touched, so an empty object fails here like one with two keys.
  if (members.size() != 1) return s.fail(detail::invalid_value("map", "map with a single key"));
  const int kind = run_kind(members[0].first);
  if (kind < 0) return s.fail(unknown_run(members[0].first));
  if (!members[0].second.is_string()) {
    // The error is raised through a source made for the member, so it concerns the member's value
    // and not the run object around it.
    ValueSource child = s.child(members[0].second);
    return child.invalid_type("a string");
  }
  out.kind = kind == 0 ? px::ChartLabelRun::Kind::Text : px::ChartLabelRun::Kind::Field;
  out.value = members[0].second.as_string();
  return true;
}

// Gives {"field":"VALUE"} for a field run of that type. The chain stops at the first step that
// returns false.
bool Codec<px::ChartLabelRun>::write(Writer& w, const px::ChartLabelRun& run) {
  return w.begin_object() && w.plain_key(run.kind == px::ChartLabelRun::Kind::Text ? "text" : "field") &&
         w.string(run.value) && w.end_object();
}

template <>
struct Describe<px::ChartDataLabels> {
  using T = px::ChartDataLabels;
  // Each setting can be absent, so a record with nothing set is written as {}. An explicit false
  // is kept: "showValue":false differs from a missing key.
  static constexpr auto shape = record<T>("ChartDataLabels",
      field("delete", &T::deleted).defaulted().skip_if_none(),
      field("showValue", &T::show_value).defaulted().skip_if_none(),
      field("showCategoryName", &T::show_category_name).defaulted().skip_if_none(),
      field("showSeriesName", &T::show_series_name).defaulted().skip_if_none(),
      field("showPercent", &T::show_percent).defaulted().skip_if_none(),
      field("showLegendKey", &T::show_legend_key).defaulted().skip_if_none(),
      field("showBubbleSize", &T::show_bubble_size).defaulted().skip_if_none(),
      field("separator", &T::separator).defaulted().skip_if_none(),
      field("position", &T::position).defaulted().skip_if_none(),
      field("numberFormat", &T::number_format).defaulted().skip_if_none(),
      field("text", &T::text).defaulted().skip_if_none(),
      field("points", &T::points).defaulted().skip_if_none());
};

// Index, text and runs may be left off an array, but not the settings:
// a short array is reported at the settings' position.
template <>
struct Describe<px::ChartPointLabel> {
  using T = px::ChartPointLabel;
  // The settings are not skipped when empty: a label with only index 2 is written
  // {"index":2.0,"labels":{}}.
  static constexpr auto shape = record<T>("ChartPointLabel",
      field("index", &T::index).defaulted().skip_if_none(),
      field("text", &T::text).defaulted().skip_if_none(),
      field("runs", &T::runs).defaulted().skip_if_none(),
      field("labels", &T::labels));
};

template <>
struct Describe<px::ChartPoint> {
  using T = px::ChartPoint;
  // Nothing here is defaulted, so the array form must carry all three members, even though the
  // object form drops an unset index or explosion when written.
  static constexpr auto shape = record<T>("ChartPoint",
      field("index", &T::index).skip_if_none(),
      field("explosion", &T::explosion).skip_if_none(),
      field("color", &T::color));
};

}  // namespace vmq::json

// These follow the descriptions because a specialisation must be declared before anything uses it.
// ChartLabelRun is not listed, as its codec is written out above.
VMQ_JSON_DEFINE(px::ChartDataLabels)
VMQ_JSON_DEFINE(px::ChartPointLabel)
VMQ_JSON_DEFINE(px::ChartPoint)

namespace vmq::pptx {

void write_chart_point(const ChartPoint& point, std::string& out) { json::append_json(out, point); }
void write_chart_data_labels(const ChartDataLabels& labels, std::string& out) { json::append_json(out, labels); }
void write_chart_point_label(const ChartPointLabel& label, std::string& out) { json::append_json(out, label); }
void write_chart_label_run(const ChartLabelRun& run, std::string& out) { json::append_json(out, run); }

json::Result<std::vector<ChartPointLabel>> read_chart_point_label_list_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ChartPointLabel>>(bytes);
}

}  // namespace vmq::pptx

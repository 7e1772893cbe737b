/*
 * Converts axes and the whole chart space to and from JSON through field descriptions. The chart
 * space is the outermost of these records: its codec calls those of the legend, series, axes, plot
 * groups, text styles, fill and layout. The one special rule is a check that keeps a plot layout
 * with a non-finite coordinate out of the written text.
 */
#include <cmath>

#include "json/describe.h"
#include "pptx/model/chart/chart_json.h"

namespace px = vmq::pptx;

namespace {

// The layout reader refuses null for a coordinate, so a layout that would
// be written with one is left out: the package text must stay readable.
bool unwritable_layout(const std::optional<px::ChartManualLayout>& layout) {
  // True means "leave the key out", so an absent layout must also answer true; this predicate
  // takes the place of skip_if_none. One bad coordinate drops the whole layout: with w infinite
  // and the rest finite, no plotLayout is written and it reads back as absent.
  if (!layout) return true;
  return !std::isfinite(layout->x) || !std::isfinite(layout->y) || !std::isfinite(layout->w) ||
         !std::isfinite(layout->h);
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<px::ChartAxis> {
  using T = px::ChartAxis;
  // An array form needs the first 20 members, up to hidden; the last six may be left off. The two
  // gridline flags are written even when false.
  static constexpr auto shape = record<T>("ChartAxis",
      field("id", &T::id).skip_if_none(),
      field("title", &T::title).skip_if_none(),
      field("min", &T::min).skip_if_none(),
      field("max", &T::max).skip_if_none(),
      field("labels", &T::labels).skip_if_none(),
      field("axisType", &T::axis_type),
      field("position", &T::position).skip_if_none(),
      field("crossAxisId", &T::cross_axis_id).skip_if_none(),
      field("crosses", &T::crosses).skip_if_none(),
      field("crossesAt", &T::crosses_at).skip_if_none(),
      field("crossBetween", &T::cross_between).skip_if_none(),
      field("majorUnit", &T::major_unit).skip_if_none(),
      field("minorUnit", &T::minor_unit).skip_if_none(),
      field("logarithmicBase", &T::logarithmic_base).skip_if_none(),
      field("reversed", &T::reversed),
      field("numberFormat", &T::number_format).skip_if_none(),
      field("majorTickMark", &T::major_tick_mark).skip_if_none(),
      field("minorTickMark", &T::minor_tick_mark).skip_if_none(),
      field("tickLabelPosition", &T::tick_label_position).skip_if_none(),
      field("hidden", &T::hidden),
      field("majorGridlines", &T::major_gridlines).defaulted(),
      field("minorGridlines", &T::minor_gridlines).defaulted(),
      field("majorGridlineLine", &T::major_gridline_line).defaulted().skip_if_none(),
      field("minorGridlineLine", &T::minor_gridline_line).defaulted().skip_if_none(),
      field("text", &T::text).defaulted().skip_if_none(),
      field("line", &T::line).defaulted().skip_if_none());
};

template <>
struct Describe<px::ChartAxes> {
  using T = px::ChartAxes;
  // With neither axis set this is written as {}, which differs from a chart space without axes,
  // where the key is missing.
  static constexpr auto shape = record<T>("ChartAxes",
      field("category", &T::category).skip_if_none(),
      field("value", &T::value).skip_if_none());
};

template <>
struct Describe<px::ChartSpace> {
  using T = px::ChartSpace;
  // series and plotGroups are both written, even when empty, and the series inside the groups are
  // written again there; nothing here checks that the two agree. An array form needs the first
  // seven members, up to axisList.
  static constexpr auto shape = record<T>("ChartSpace",
      field("chartType", &T::chart_type),
      field("title", &T::title).skip_if_none(),
      field("legend", &T::legend).skip_if_none(),
      field("series", &T::series),
      field("axes", &T::axes).skip_if_none(),
      field("plotGroups", &T::plot_groups),
      field("axisList", &T::axis_list).skip_if_none(),
      field("text", &T::text).defaulted().skip_if_none(),
      field("titleText", &T::title_text).defaulted().skip_if_none(),
      field("fill", &T::fill).defaulted().skip_if_none(),
      field("plotLayout", &T::plot_layout).defaulted().skip_if(unwritable_layout));
};

}  // namespace vmq::json

// The descriptions above must come first, since a specialisation has to be declared before it is
// used.
VMQ_JSON_DEFINE(px::ChartAxis)
VMQ_JSON_DEFINE(px::ChartAxes)
VMQ_JSON_DEFINE(px::ChartSpace)

namespace vmq::pptx {

void write_chart_axis(const ChartAxis& axis, std::string& out) { json::append_json(out, axis); }

// Reads one chart space on its own; inside a chart part the same description handles the "chart"
// member.
json::Result<ChartSpace> read_chart_space_json_bytes(std::string_view bytes) {
  return json::from_bytes<ChartSpace>(bytes);
}
json::Result<ChartAxis> read_chart_axis_json_bytes(std::string_view bytes) {
  return json::from_bytes<ChartAxis>(bytes);
}

}  // namespace vmq::pptx

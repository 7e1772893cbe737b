#include "drawingml/model/table_style_json.h"

#include "drawingml/model/color_value_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "json/describe.h"

namespace dm = vmq::drawingml;

namespace vmq::json {

template <>
struct Describe<dm::TableCellBorder> {
  static constexpr auto shape = internally_tagged<dm::TableCellBorder>("TableCellBorder", "type", "none", "line");
};

template <>
struct Describe<dm::TableStyleBorders> {
  using T = dm::TableStyleBorders;
  // Reports itself as "struct TableCellBorders", like the cell's own set.
  static constexpr auto shape = record<T>("TableCellBorders",
      field("left", &T::left).defaulted().skip_if_none(),
      field("right", &T::right).defaulted().skip_if_none(),
      field("top", &T::top).defaulted().skip_if_none(),
      field("bottom", &T::bottom).defaulted().skip_if_none(),
      field("insideHorizontal", &T::inside_horizontal).defaulted().skip_if_none(),
      field("insideVertical", &T::inside_vertical).defaulted().skip_if_none());
};

template <>
struct Describe<dm::TableTextStyle> {
  using T = dm::TableTextStyle;
  static constexpr auto shape = record<T>("TableTextStyle",
      field("bold", &T::bold).defaulted().skip_if_none(),
      field("italic", &T::italic).defaulted().skip_if_none(),
      field("color", &T::color).defaulted().skip_if_none());
};

template <>
struct Describe<dm::TableCellStyle> {
  using T = dm::TableCellStyle;
  static constexpr auto shape = record<T>("TableCellStyle",
      field("fill", &T::fill).defaulted().skip_if_none(),
      field("borders", &T::borders).defaulted());
};

template <>
struct Describe<dm::TableStylePart> {
  using T = dm::TableStylePart;
  static constexpr auto shape = record<T>("TableStylePart",
      field("text", &T::text).defaulted(),
      field("cell", &T::cell).defaulted());
};

template <>
struct Describe<dm::TableStyle> {
  using T = dm::TableStyle;
  static constexpr auto shape = record<T>("TableStyle",
      field("styleId", &T::style_id),
      field("styleName", &T::style_name).defaulted().skip_if_none(),
      field("wholeTable", &T::whole_table).defaulted().skip_if_none(),
      field("band1Row", &T::band1_row).defaulted().skip_if_none(),
      field("band2Row", &T::band2_row).defaulted().skip_if_none(),
      field("firstRow", &T::first_row).defaulted().skip_if_none(),
      field("lastRow", &T::last_row).defaulted().skip_if_none(),
      field("firstColumn", &T::first_column).defaulted().skip_if_none(),
      field("lastColumn", &T::last_column).defaulted().skip_if_none());
};

template <>
struct Describe<dm::TableStyleList> {
  using T = dm::TableStyleList;
  static constexpr auto shape = record<T>("TableStyleList",
      field("defaultStyleId", &T::default_style_id).defaulted().skip_if_none(),
      field("styles", &T::styles).defaulted().skip_if_empty());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(dm::TableCellBorder)
VMQ_JSON_DEFINE(dm::TableStyleBorders)
VMQ_JSON_DEFINE(dm::TableTextStyle)
VMQ_JSON_DEFINE(dm::TableCellStyle)
VMQ_JSON_DEFINE(dm::TableStylePart)
VMQ_JSON_DEFINE(dm::TableStyle)
VMQ_JSON_DEFINE(dm::TableStyleList)

namespace vmq::drawingml {

json::Result<TableStyleList> read_table_style_list_json_bytes(std::string_view bytes) {
  return json::from_bytes<TableStyleList>(bytes);
}

void write_table_style_list(const TableStyleList& list, std::string& out) { json::append_json(out, list); }

void write_table_style(const TableStyle& style, std::string& out) { json::append_json(out, style); }

}  // namespace vmq::drawingml

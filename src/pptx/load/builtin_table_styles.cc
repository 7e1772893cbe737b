// The table styles every deck may name without defining them.
#include <string_view>

#include "pptx/load/table_styles.h"
#include "pptx/xml/parsed_tree.h"

namespace vmq::pptx::load {

using drawingml::TableStyle;
using drawingml::TableStyleList;

namespace {

// These macros expand to plain string literals, which the compiler joins with their neighbours
// into one constant, so arguments must be literals and not variables. Widths are in EMU, 12700 to
// the point: "12700" is 1 pt and "38100" is 3 pt.
#define VMQ_LINE(width, color)                                                                \
  "<a:ln w=\"" width "\" cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"" color "\"/></a:solidFill></a:ln>"
#define VMQ_NO_LINE "<a:ln><a:noFill/></a:ln>"
// The argument colours the schemeClr that follows the fontRef as its sibling; the black inside the
// fontRef is fixed and does not follow the argument.
#define VMQ_TEXT_BLACK_PRESET(color)                                                          \
  "<a:fontRef idx=\"minor\"><a:prstClr val=\"black\"/></a:fontRef><a:schemeClr val=\"" color "\"/>"
#define VMQ_TEXT_SCRGB(color)                                                                 \
  "<a:fontRef idx=\"minor\"><a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/></a:fontRef><a:schemeClr val=\"" color "\"/>"
#define VMQ_SOLID(color) "<a:solidFill><a:schemeClr val=\"" color "\"/></a:solidFill>"
// The tint is in thousandths of a percent, so "20000" means 20% and "40000" means 40%.
#define VMQ_SOLID_TINT(color, tint)                                                           \
  "<a:solidFill><a:schemeClr val=\"" color "\"><a:tint val=\"" tint "\"/></a:schemeClr></a:solidFill>"
// Repeats one line for the four outer edges and both inner ones. The argument may itself be a
// macro call, since it is expanded before it is pasted in.
#define VMQ_ALL_SIDES(line)                                                                   \
  "<a:left>" line "</a:left><a:right>" line "</a:right><a:top>" line "</a:top><a:bottom>" line \
  "</a:bottom><a:insideH>" line "</a:insideH><a:insideV>" line "</a:insideV>"

// In the first style the whole table carries a 20% tint of accent1, band1H and band1V replace it
// with 40%, and band2H and band2V state no fill of their own. The literal has static storage, so
// views into it stay valid for the whole run.
constexpr std::string_view kBuiltinStyles =
    "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
    "<a:tblStyle styleId=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\" styleName=\"Medium Style 2 - Accent 1\">"
    "<a:wholeTbl><a:tcTxStyle>" VMQ_TEXT_BLACK_PRESET("dk1") "</a:tcTxStyle><a:tcStyle><a:tcBdr>"
    VMQ_ALL_SIDES(VMQ_LINE("12700", "lt1")) "</a:tcBdr><a:fill>" VMQ_SOLID_TINT("accent1", "20000")
    "</a:fill></a:tcStyle></a:wholeTbl>"
    "<a:band1H><a:tcStyle><a:tcBdr/><a:fill>" VMQ_SOLID_TINT("accent1", "40000") "</a:fill></a:tcStyle></a:band1H>"
    "<a:band2H><a:tcStyle><a:tcBdr/></a:tcStyle></a:band2H>"
    "<a:band1V><a:tcStyle><a:tcBdr/><a:fill>" VMQ_SOLID_TINT("accent1", "40000") "</a:fill></a:tcStyle></a:band1V>"
    "<a:band2V><a:tcStyle><a:tcBdr/></a:tcStyle></a:band2V>"
    "<a:lastCol><a:tcTxStyle b=\"on\">" VMQ_TEXT_BLACK_PRESET("lt1") "</a:tcTxStyle><a:tcStyle><a:tcBdr/><a:fill>"
    VMQ_SOLID("accent1") "</a:fill></a:tcStyle></a:lastCol>"
    "<a:firstCol><a:tcTxStyle b=\"on\">" VMQ_TEXT_BLACK_PRESET("lt1") "</a:tcTxStyle><a:tcStyle><a:tcBdr/><a:fill>"
    VMQ_SOLID("accent1") "</a:fill></a:tcStyle></a:firstCol>"
    "<a:lastRow><a:tcTxStyle b=\"on\">" VMQ_TEXT_BLACK_PRESET("lt1") "</a:tcTxStyle><a:tcStyle><a:tcBdr><a:top>"
    VMQ_LINE("38100", "lt1") "</a:top></a:tcBdr><a:fill>" VMQ_SOLID("accent1") "</a:fill></a:tcStyle></a:lastRow>"
    "<a:firstRow><a:tcTxStyle b=\"on\">" VMQ_TEXT_BLACK_PRESET("lt1") "</a:tcTxStyle><a:tcStyle><a:tcBdr><a:bottom>"
    VMQ_LINE("38100", "lt1") "</a:bottom></a:tcBdr><a:fill>" VMQ_SOLID("accent1") "</a:fill></a:tcStyle></a:firstRow>"
    "</a:tblStyle>"
    "<a:tblStyle styleId=\"{2D5ABB26-0587-4C30-8999-92F81FD0307C}\" styleName=\"No Style, No Grid\">"
    "<a:wholeTbl><a:tcTxStyle>" VMQ_TEXT_SCRGB("tx1") "</a:tcTxStyle><a:tcStyle><a:tcBdr>" VMQ_ALL_SIDES(VMQ_NO_LINE)
    "</a:tcBdr><a:fill><a:noFill/></a:fill></a:tcStyle></a:wholeTbl>"
    "</a:tblStyle>"
    "<a:tblStyle styleId=\"{5940675A-B579-460E-94D1-54222C63F5DA}\" styleName=\"No Style, Table Grid\">"
    "<a:wholeTbl><a:tcTxStyle>" VMQ_TEXT_SCRGB("tx1") "</a:tcTxStyle><a:tcStyle><a:tcBdr>"
    VMQ_ALL_SIDES(VMQ_LINE("12700", "tx1")) "</a:tcBdr><a:fill><a:noFill/></a:fill></a:tcStyle></a:wholeTbl>"
    "</a:tblStyle>"
    "</a:tblStyleLst>";

#undef VMQ_LINE
#undef VMQ_NO_LINE
#undef VMQ_TEXT_BLACK_PRESET
#undef VMQ_TEXT_SCRGB
#undef VMQ_SOLID
#undef VMQ_SOLID_TINT
#undef VMQ_ALL_SIDES

// Parses under default limits with a budget of its own, so nothing is charged to a package being
// loaded. If the text does not parse, the list is empty and every lookup by id then finds nothing.
TableStyleList build_builtin_table_styles() {
  ParseLimits limits;
  ParseBudget budget(limits);
  opc::PackageResult<ParsedTree> parsed = parse_xml_tree(kBuiltinStyles, "builtin/tableStyles.xml", budget);
  if (!std::holds_alternative<ParsedTree>(parsed)) return {};
  // The tree dies when this function returns, so the list must not keep references into it.
  return read_table_styles(std::get<ParsedTree>(parsed).root());
}

}  // namespace

// Each call returns the same object, which lives until the program ends. An empty list from a
// failed parse would be kept as well, since the build is not repeated.
const TableStyleList& builtin_table_styles() {
  // Built on first use under the language's one-time initialisation guard.
  static const TableStyleList kStyles = build_builtin_table_styles();
  return kStyles;
}

// Ids are compared as exact text, braces and letter case included: the first style is not found if
// its id is passed without braces. The pointer leads into the shared static list, so the caller
// must not free it; an unknown id gives null.
const TableStyle* builtin_table_style(std::string_view style_id) {
  for (const TableStyle& style : builtin_table_styles().styles) {
    if (style.style_id == style_id) return &style;
  }
  return nullptr;
}

}  // namespace vmq::pptx::load

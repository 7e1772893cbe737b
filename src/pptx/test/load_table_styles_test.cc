// Table styles of a package and the built-in styles.
#include <gtest/gtest.h>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/load/table_styles.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx::load {
namespace {

using drawingml::TableCellBorder;
using drawingml::TableStyle;
using drawingml::TableStyleList;
using drawingml::TableStylePart;

// A border in words: "absent", "none", or "line <width> <scheme colour>".
std::string border_text(const std::optional<TableCellBorder>& border) {
  if (!border) return "absent";
  if (border->is_none()) return "none";
  const drawingml::ShapeOutline& line = std::get<drawingml::ShapeOutline>(*border);
  std::string text = "line " + std::to_string(static_cast<int64_t>(line.width.value_or(-1)));
  if (line.color && line.color->theme_color) text += " " + *line.color->theme_color;
  return text;
}

// A fill in words: its kind and scheme colour with its tint.
std::string fill_text(const std::optional<drawingml::ShapeFill>& fill) {
  if (!fill) return "absent";
  std::string text = fill->type;
  if (fill->color && fill->color->theme_color) text += " " + *fill->color->theme_color;
  if (fill->color && fill->color->theme_tint) text += " tint " + *fill->color->theme_tint;
  return text;
}

std::string text_color(const TableStylePart& part) {
  if (!part.text.color) return "absent";
  return part.text.color->theme_color.value_or(part.text.color->rgb.value_or("?"));
}

TableStyleList read_text(const std::string& text) {
  ParseLimits limits;
  ParseBudget budget(limits);
  auto parsed = parse_xml_part(text, "t.xml", budget);
  return read_table_styles(std::get<XmlElement>(parsed));
}

TEST(LoadTableStyles, BuiltinStyles) {
  const TableStyleList& list = builtin_table_styles();
  ASSERT_EQ(list.styles.size(), 3u);
  EXPECT_FALSE(list.default_style_id);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}", "Medium Style 2 - Accent 1"},
      {"{2D5ABB26-0587-4C30-8999-92F81FD0307C}", "No Style, No Grid"},
      {"{5940675A-B579-460E-94D1-54222C63F5DA}", "No Style, Table Grid"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.styles[i].style_id, expected[i].first);
    EXPECT_EQ(list.styles[i].style_name, expected[i].second);
    EXPECT_EQ(builtin_table_style(expected[i].first), &list.styles[i]);
  }
  EXPECT_EQ(builtin_table_style("{5c22544a-7ee6-4342-b048-85bdc9fd1c3a}"), nullptr);
  EXPECT_EQ(builtin_table_style("5C22544A-7EE6-4342-B048-85BDC9FD1C3A"), nullptr);

  const TableStyle& medium = list.styles[0];
  ASSERT_TRUE(medium.whole_table && medium.band1_row && medium.band2_row && medium.first_row && medium.last_row &&
              medium.first_column && medium.last_column);
  EXPECT_EQ(text_color(*medium.whole_table), "dk1");  // the font reference is passed over
  EXPECT_EQ(border_text(medium.whole_table->cell.borders.inside_vertical), "line 12700 lt1");
  EXPECT_EQ(fill_text(medium.whole_table->cell.fill), "solid accent1 tint 33");
  EXPECT_EQ(fill_text(medium.band1_row->cell.fill), "solid accent1 tint 66");
  EXPECT_EQ(fill_text(medium.band2_row->cell.fill), "absent");
  EXPECT_EQ(medium.first_row->text.bold, true);
  EXPECT_EQ(text_color(*medium.first_row), "lt1");
  EXPECT_EQ(border_text(medium.first_row->cell.borders.bottom), "line 38100 lt1");
  EXPECT_EQ(border_text(medium.first_row->cell.borders.top), "absent");
  EXPECT_EQ(border_text(medium.last_row->cell.borders.top), "line 38100 lt1");
  EXPECT_EQ(fill_text(medium.last_column->cell.fill), "solid accent1");

  const TableStyle& no_grid = list.styles[1];
  EXPECT_EQ(text_color(*no_grid.whole_table), "text1");  // the colour reader names the role in full
  EXPECT_EQ(border_text(no_grid.whole_table->cell.borders.left), "none");
  EXPECT_EQ(fill_text(no_grid.whole_table->cell.fill), "none");
  EXPECT_FALSE(no_grid.band1_row);
  EXPECT_EQ(border_text(list.styles[2].whole_table->cell.borders.top), "line 12700 text1");
  EXPECT_FALSE(list.styles[2].first_row);
}

TEST(LoadTableStyles, ReadingRules) {
  TableStyleList list = read_text(
      "<a:tblStyleLst xmlns:a=\"a\" def=\"{X}\"><x:tblStyle xmlns:x=\"x\">"
      "<a:wholeTbl><a:tcTxStyle b=\"On\" i=\"off\"><a:fontRef><a:srgbClr val=\"111111\"/></a:fontRef>"
      "<a:srgbClr val=\"222222\"/></a:tcTxStyle><a:tcStyle><a:tcBdr><a:left><a:ln><a:noFill/><a:solidFill/></a:ln>"
      "</a:left><a:right><a:lnRef/></a:right></a:tcBdr><a:fill><a:pattFill/><a:solidFill/></a:fill></a:tcStyle>"
      "</a:wholeTbl><a:wholeTbl><a:tcTxStyle b=\"true\"/></a:wholeTbl></x:tblStyle></a:tblStyleLst>");
  EXPECT_EQ(list.default_style_id, "{X}");
  ASSERT_EQ(list.styles.size(), 1u);
  const TableStyle& style = list.styles[0];
  EXPECT_EQ(style.style_id, "");
  EXPECT_FALSE(style.style_name);
  ASSERT_TRUE(style.whole_table);
  EXPECT_FALSE(style.whole_table->text.bold);
  EXPECT_EQ(style.whole_table->text.italic, false);
  EXPECT_EQ(text_color(*style.whole_table), "222222");
  EXPECT_EQ(border_text(style.whole_table->cell.borders.left), "none");
  EXPECT_EQ(border_text(style.whole_table->cell.borders.right), "absent");
  EXPECT_EQ(fill_text(style.whole_table->cell.fill), "solid");
}

TEST(LoadTableStyles, PartChosenByPresentationRelationship) {
  using namespace testing;
  const std::string styles = "<a:tblStyleLst xmlns:a=\"a\" def=\"{D}\"><a:tblStyle styleId=\"{S}\"/></a:tblStyleLst>";
  struct Case {
    std::string rels;
    std::string part;
    size_t styles;
  };
  const std::vector<Case> cases = {
      {"", "ppt/tableStyles.xml", 1},
      {rels_part({rel("rId1", "tableStyles", "other.xml")}), "ppt/other.xml", 1},
      {rels_part({rel("rId1", "tableStyles", "other.xml")}), "ppt/tableStyles.xml", 0},
      {"", "ppt/elsewhere.xml", 0}};
  for (const Case& c : cases) {
    PackageBuilder builder = minimal_package("", c.rels);
    builder.set(c.part, styles);
    std::vector<uint8_t> bytes = builder.build();
    auto result = parse_package(bytes, ParseLimits{});
    ASSERT_TRUE(std::holds_alternative<PptxPackage>(result));
    const TableStyleList& list = std::get<PptxPackage>(result).table_styles;
    EXPECT_EQ(list.styles.size(), c.styles) << c.part;
    EXPECT_EQ(list.default_style_id.has_value(), c.styles == 1) << c.part;
  }
}

}  // namespace
}  // namespace vmq::pptx::load

// Table styles of a package and the built-in styles.
#include <gtest/gtest.h>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/load/table_styles.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx::load {
namespace {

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
  EXPECT_EQ(medium.whole_table->text.scheme_color, "dk1");  // the font reference is passed over
  EXPECT_EQ(medium.whole_table->borders.inside_vertical, BorderKind::Line);
  EXPECT_EQ(medium.whole_table->fill_kind, "solidFill");
  EXPECT_EQ(medium.band2_row->fill_kind, std::nullopt);
  EXPECT_EQ(medium.first_row->text.bold, true);
  EXPECT_EQ(medium.first_row->borders.bottom, BorderKind::Line);
  EXPECT_EQ(medium.first_row->borders.top, BorderKind::Absent);

  const TableStyle& no_grid = list.styles[1];
  EXPECT_EQ(no_grid.whole_table->text.scheme_color, "tx1");
  EXPECT_EQ(no_grid.whole_table->borders.left, BorderKind::None);
  EXPECT_EQ(no_grid.whole_table->fill_kind, "noFill");
  EXPECT_FALSE(no_grid.band1_row);
  EXPECT_EQ(list.styles[2].whole_table->borders.top, BorderKind::Line);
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
  EXPECT_EQ(style.whole_table->text.rgb_color, "222222");
  EXPECT_EQ(style.whole_table->borders.left, BorderKind::None);
  EXPECT_EQ(style.whole_table->borders.right, BorderKind::Absent);
  EXPECT_EQ(style.whole_table->fill_kind, "solidFill");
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
    ASSERT_TRUE(std::holds_alternative<LoadedPackage>(result));
    const TableStyleList& list = std::get<LoadedPackage>(result).table_styles;
    EXPECT_EQ(list.styles.size(), c.styles) << c.part;
    EXPECT_EQ(list.default_style_id.has_value(), c.styles == 1) << c.part;
  }
}

}  // namespace
}  // namespace vmq::pptx::load

// Table-style list JSON: defaults, omissions, the three edge states and
// the errors of the list, style, part and border readers.
#include <gtest/gtest.h>

#include <string>

#include "drawingml/model/table_style_json.h"

namespace vmq::drawingml {
namespace {

TEST(ModelTableStyle, ReadsAndWritesBack) {
  struct Case {
    std::string input;
    std::string result;  // written back, or the error text
  };
  const Case cases[] = {
      {"{}", "{}"},
      {R"({"defaultStyleId":null,"styles":[]})", "{}"},
      {R"({"defaultStyleId":"{X}"})", R"({"defaultStyleId":"{X}"})"},
      {R"(["{X}",[["a"]]])", R"({"defaultStyleId":"{X}","styles":[{"styleId":"a"}]})"},
      {R"({"styles":[{"styleId":"a","extra":[[1]],"styleName":null,"wholeTable":null}]})", R"({"styles":[{"styleId":"a"}]})"},
      {R"({"styles":[{"lastColumn":{},"styleId":"a","wholeTable":{}}]})",
       R"({"styles":[{"styleId":"a","wholeTable":{"text":{},"cell":{"borders":{}}},"lastColumn":{"text":{},"cell":{"borders":{}}}}]})"},
      {R"({"styles":[{"styleId":"a"},{"styleId":"a"}],"defaultStyleId":"none"})",
       R"({"defaultStyleId":"none","styles":[{"styleId":"a"},{"styleId":"a"}]})"},
      {R"({"styles":[{"styleId":"s","firstRow":{"text":{"bold":false,"italic":null,"color":{"rgb":"FF0000"}},)"
       R"("cell":{"fill":{"type":"solid"},"borders":{"top":{"width":12700,"type":"none"},"left":{"type":"line"},)"
       R"("insideVertical":["none"],"bottom":null}}}}]})",
       R"({"styles":[{"styleId":"s","firstRow":{"text":{"bold":false,"color":{"rgb":"FF0000"}},)"
       R"("cell":{"fill":{"type":"solid"},"borders":{"left":{"type":"line"},"top":{"type":"none"},)"
       R"("insideVertical":{"type":"none"}}}}}]})"},
      {"null", "invalid type: null, expected struct TableStyleList at line 1 column 4"},
      {R"({"styles":null})", "invalid type: null, expected a sequence at line 1 column 14"},
      {R"({"styles":[{"styleName":"x"}]})", "missing field `styleId` at line 1 column 28"},
      {R"({"styles":[{"styleId":"a","styleId":"b"}]})", "duplicate field `styleId` at line 1 column 35"},
      {R"({"styles":[[]]})", "invalid length 0, expected struct TableStyle with 9 elements at line 1 column 13"},
      {R"({"styles":[["a",null,null,null,null,null,null,null,null,null]]})", "trailing characters at line 1 column 57"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"text":null}}]})",
       "invalid type: null, expected struct TableTextStyle at line 1 column 51"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"cell":{"borders":null}}}]})",
       "invalid type: null, expected struct TableCellBorders at line 1 column 62"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"text":{"bold":1}}}]})",
       "invalid type: integer `1`, expected a boolean at line 1 column 56"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"cell":{"borders":{"left":{"width":1}}}}}]})",
       "missing field `type` at line 1 column 77"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"cell":{"borders":{"left":{"type":"Line"}}}}}]})",
       "unknown variant `Line`, expected `none` or `line` at line 1 column 80"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"cell":{"borders":{"left":[]}}}}]})",
       "missing field `type` at line 1 column 68"},
      {R"({"styles":[{"styleId":"a","wholeTable":{"cell":{"borders":{"left":5}}}}]})",
       "invalid type: integer `5`, expected internally tagged enum TableCellBorder at line 1 column 67"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto list = read_table_style_list_json_bytes(c.input);
    std::string result;
    if (list.ok()) {
      write_table_style_list(*list, result);
    } else {
      result = list.error().text();
    }
    EXPECT_EQ(result, c.result);
  }
}

TEST(ModelTableStyle, EdgeStatesStayApart) {
  TableStyle style;
  style.style_id = "x";
  TableStylePart part;
  part.cell.borders.left = TableCellBorder{};  // "none"
  ShapeOutline outline;
  outline.width = 12700;
  part.cell.borders.right = TableCellBorder{outline};
  style.whole_table = part;
  std::string out;
  write_table_style(style, out);
  auto back = read_table_style_list_json_bytes(R"({"styles":[)" + out + "]}");
  ASSERT_TRUE(back.ok()) << back.error().text();
  ASSERT_EQ(back->styles.size(), 1u);
  EXPECT_EQ(back->styles[0], style);
  EXPECT_TRUE(back->styles[0].whole_table->cell.borders.left->is_none());
  EXPECT_FALSE(back->styles[0].whole_table->cell.borders.top.has_value());
}

}  // namespace
}  // namespace vmq::drawingml

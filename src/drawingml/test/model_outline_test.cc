#include <limits>

#include "drawingml/model/line_end_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "drawingml/test/model_json_support.h"

namespace vmq::drawingml {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Written;

TEST(ModelLineEnd, AlwaysWritesAllThreeKeys) {
  const Written cases[] = {
      {"{\"type\":\"none\"}", "{\"type\":\"none\",\"width\":null,\"length\":null}"},
      {"{\"width\":null,\"type\":\"arrow\"}", "{\"type\":\"arrow\",\"width\":null,\"length\":null}"},
      {"{\"length\":\"lg\",\"color\":{\"x\":1},\"width\":\"sm\",\"type\":\"triangle\"}",
       "{\"type\":\"triangle\",\"width\":\"sm\",\"length\":\"lg\"}"},
      {"[\"stealth\",null,\"lg\"]", "{\"type\":\"stealth\",\"width\":null,\"length\":\"lg\"}"},
  };
  for (const auto& c : cases) expect_reads_as<LineEnd>(c.input, c.output);
}

TEST(ModelLineEnd, RefusesWrongForms) {
  const Refused cases[] = {
      {"{}", "missing field `type`"},
      {"{\"type\":null}", "invalid type"},
      {"{\"type\":\"none\",\"width\":5}", "invalid type"},
      {"{\"Type\":\"none\"}", "missing field `type`"},
      {"{\"type\":\"none\",\"type\":\"none\"}", "duplicate field `type`"},
      {"[\"arrow\"]", "invalid length 1, expected struct LineEnd with 3 elements"},
      {"[\"arrow\",null,null,null]", ""},
      {"\"arrow\"", "expected struct LineEnd"},
  };
  for (const auto& c : cases) expect_refused<LineEnd>(c.input, c.message_part);
}

TEST(ModelShapeOutline, WritesOnlySetFieldsInDeclarationOrder) {
  const Written cases[] = {
      {"{}", "{}"},
      {"{\"width\":12700}", "{\"width\":12700.0}"},
      {"{\"join\":\"round\",\"foo\":[{}]}", "{\"join\":\"round\"}"},
      {"{\"Width\":3}", "{}"},
      {"{\"headEnd\":null}", "{}"},
      {"[null,null,null,null,null,null,null,null]", "{}"},
      {"{\"tailEnd\":[\"arrow\",null,null],\"gradient\":{\"type\":\"linear\",\"stops\":[]},\"color\":{},"
       "\"width\":-0.5,\"cap\":\"rnd\",\"style\":\"dash\"}",
       "{\"width\":-0.5,\"color\":{},\"gradient\":{\"type\":\"linear\",\"stops\":[]},\"style\":\"dash\",\"cap\":\"rnd\","
       "\"tailEnd\":{\"type\":\"arrow\",\"width\":null,\"length\":null}}"},
  };
  for (const auto& c : cases) expect_reads_as<ShapeOutline>(c.input, c.output);
}

TEST(ModelShapeOutline, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"width\":\"1\"}", "invalid type"},
      {"{\"style\":null,\"style\":\"dash\"}", "duplicate field `style`"},
      // The gradient has a default, so a two-value array is short at 3.
      {"[1,{}]", "invalid length 3, expected struct ShapeOutline with 8 elements"},
      {"[1]", "invalid length 1, expected struct ShapeOutline with 8 elements"},
      {"[null,null,null,null,null,null,null,null,null]", ""},
      {"{\"cap\":1}", "invalid type"},
      {"{\"headEnd\":{}}", "missing field `type`"},
      {"true", "expected struct ShapeOutline"},
  };
  for (const auto& c : cases) expect_refused<ShapeOutline>(c.input, c.message_part);
}

TEST(ModelShapeOutline, StandaloneTextAndThemeList) {
  EXPECT_TRUE(read_shape_outline_json(" \n{\"width\":1}\n ").ok());
  for (const char* bad : {"null", "", " ", "{} x", "{}{}"}) EXPECT_FALSE(read_shape_outline_json(bad).ok()) << bad;
  auto empty = read_shape_outline_list_json_bytes("[]");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(read_shape_outline_list_json_bytes("[{},null]").ok());
  EXPECT_FALSE(read_shape_outline_list_json_bytes("null").ok());
}

TEST(ModelShapeOutline, InfiniteWidthIsWrittenNullAndReadsBackUnset) {
  ShapeOutline outline;
  outline.width = std::numeric_limits<double>::infinity();
  std::string text;
  write_shape_outline(outline, text);
  EXPECT_EQ(text, "{\"width\":null}");
  auto back = read_shape_outline_json(text);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back->width.has_value());
}

TEST(ModelShapeOutline, RequestValueSkipsUndeclaredKeys) {
  // The expected outline of an edit request arrives as a buffered value.
  auto value = json::from_bytes<json::Value>("{\"width\":9525,\"unknownKey\":{\"deep\":[1]}}");
  ASSERT_TRUE(value.ok());
  auto outline = json::from_value<ShapeOutline>(*value);
  ASSERT_TRUE(outline.ok()) << outline.error().text();
  EXPECT_EQ(outline->width, 9525.0);
}

TEST(ModelShapeOutline, LineFieldIsChargedExactly) {
  ShapeOutline outline;
  outline.width = 12700;
  outline.color = ColorValue{};
  outline.color->rgb = "FF0000";
  outline.style = "sysDash";
  outline.head_end = LineEnd{"arrow", "sm", std::nullopt};
  outline.tail_end = LineEnd{};
  std::string compact;
  {
    json::Writer writer(compact);
    writer.begin_object();
    write_line_field_budgeted(writer, "left", outline);
    write_line_field_budgeted(writer, "top", std::nullopt);
    writer.end_object();
  }
  EXPECT_EQ(compact,
            "{\"left\":{\"width\":12700.0,\"color\":{\"rgb\":\"FF0000\"},\"style\":\"sysDash\",\"headEnd\":{\"type\":"
            "\"arrow\",\"width\":\"sm\",\"length\":null},\"tailEnd\":{\"type\":\"none\",\"width\":null,\"length\":null}},"
            "\"top\":null}");
  for (uint64_t budget = compact.size() - 3; budget <= compact.size(); ++budget) {
    json::BudgetedWriter sink(budget);
    json::Writer writer(sink);
    bool ok = writer.begin_object() && write_line_field_budgeted(writer, "left", outline) &&
              write_line_field_budgeted(writer, "top", std::nullopt) && writer.end_object();
    EXPECT_EQ(ok, budget == compact.size()) << budget;
  }
  model_test::expect_budget_is_compact_length(outline);
}

}  // namespace
}  // namespace vmq::drawingml

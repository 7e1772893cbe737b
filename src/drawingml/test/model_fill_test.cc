#include "drawingml/model/gradient_fill_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/test/model_json_support.h"
#include "json/describe.h"

namespace vmq::drawingml {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Source;
using model_test::Written;

#define C "{\"themeColor\":\"accent1\"}"

TEST(ModelGradientFill, ReadsAndWritesInDeclarationOrder) {
  const Written cases[] = {
      {"{\"type\":\"linear\",\"stops\":[]}", "{\"type\":\"linear\",\"stops\":[]}"},
      {"{\"type\":\"linear\",\"angle\":null,\"stops\":[]}", "{\"type\":\"linear\",\"stops\":[]}"},
      {"{\"stops\":[{\"color\":" C ",\"position\":100000}],\"angle\":90,\"type\":\"linear\"}",
       "{\"type\":\"linear\",\"angle\":90.0,\"stops\":[{\"position\":100000.0,\"color\":" C "}]}"},
      {"{\"type\":\"linear\",\"scaled\":true,\"stops\":[]}", "{\"type\":\"linear\",\"stops\":[]}"},
      {"[\"linear\",null,[]]", "{\"type\":\"linear\",\"stops\":[]}"},
      {"{\"type\":\"radial\",\"stops\":[[50000," C "]]}",
       "{\"type\":\"radial\",\"stops\":[{\"position\":50000.0,\"color\":" C "}]}"},
      // Unsorted, out of range and shared positions stay as given.
      {"{\"type\":\"path\",\"stops\":[[250000,{}],[-5,{}],[-5," C "]]}",
       "{\"type\":\"path\",\"stops\":[{\"position\":250000.0,\"color\":{}},{\"position\":-5.0,\"color\":{}},"
       "{\"position\":-5.0,\"color\":" C "}]}"},
      {"{\"type\":\"spiral\",\"angle\":22.5,\"stops\":[]}", "{\"type\":\"spiral\",\"angle\":22.5,\"stops\":[]}"},
  };
  for (const auto& c : cases) expect_reads_as<GradientFill>(c.input, c.output);
}

TEST(ModelGradientFill, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"type\":\"linear\"}", "missing field `stops`"},
      {"{\"type\":\"linear\",\"stops\":null}", "invalid type"},
      {"{}", "missing field `type`"},
      {"{\"Type\":\"linear\",\"stops\":[]}", "missing field `type`"},
      {"{\"type\":\"path\",\"stops\":[{}]}", "missing field `position`"},
      {"{\"type\":\"linear\",\"angle\":null,\"angle\":45,\"stops\":[]}", "duplicate field `angle`"},
      {"[\"linear\",null]", "invalid length 2, expected struct GradientFill with 3 elements"},
      {"[\"linear\",null,[],1]", ""},
      {"[\"linear\",[]]", "invalid type"},
      {"{\"type\":\"radial\",\"stops\":[[50000]]}", "invalid length 1, expected struct GradientStop with 2 elements"},
      {"{\"type\":\"linear\",\"stops\":{}}", "invalid type"},
      {"{\"type\":\"linear\",\"stops\":[{\"position\":0,\"color\":null}]}", "expected struct ColorValue"},
      {"{\"type\":\"linear\",\"angle\":\"90\",\"stops\":[]}", "invalid type"},
      {"\"linear\"", "expected struct GradientFill"},
      {"{\"type\":\"linear\",\"stops\":[7]}", "expected struct GradientStop"},
  };
  for (const auto& c : cases) expect_refused<GradientFill>(c.input, c.message_part);
}

TEST(ModelGradientFill, StandaloneReaderTakesNullAsNoGradient) {
  auto none = read_gradient_fill_json(" null ");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  auto some = read_gradient_fill_json_bytes("{\"type\":\"linear\",\"stops\":[]}");
  ASSERT_TRUE(some.ok());
  ASSERT_TRUE(some->has_value());
  EXPECT_EQ((*some)->type, "linear");
}

TEST(ModelGradientFill, MemberWriterWritesItsKey) {
  GradientFill gradient{"linear", 45.0, {{0, ColorValue{}}}};
  std::string out;
  json::Writer writer(out);
  writer.begin_object();
  writer.key("type");
  writer.string("gradient");
  write_gradient_fill(writer, gradient);
  writer.end_object();
  EXPECT_EQ(out,
            "{\"type\":\"gradient\",\"gradient\":{\"type\":\"linear\",\"angle\":45.0,\"stops\":[{\"position\":0.0,"
            "\"color\":{}}]}}");
}

TEST(ModelShapeFill, ReadsAndWritesInDeclarationOrder) {
  const Written cases[] = {
      {"{\"type\":\"solid\",\"color\":" C "}", "{\"type\":\"solid\",\"color\":" C "}"},
      {"{\"type\":\"none\",\"color\":null,\"gradient\":null}", "{\"type\":\"none\"}"},
      {"{\"type\":\"solid\"}", "{\"type\":\"solid\"}"},
      {"{\"type\":\"solid\",\"pattern\":{\"x\":[1,2]},\"z\":null}", "{\"type\":\"solid\"}"},
      {"{\"type\":\"hatched\"}", "{\"type\":\"hatched\"}"},
      {"[\"gradient\",null,[\"linear\",null,[]]]", "{\"type\":\"gradient\",\"gradient\":{\"type\":\"linear\",\"stops\":[]}}"},
      {"{\"gradient\":{\"type\":\"linear\",\"stops\":[]},\"color\":{},\"type\":\"odd\"}",
       "{\"type\":\"odd\",\"color\":{},\"gradient\":{\"type\":\"linear\",\"stops\":[]}}"},
  };
  for (const auto& c : cases) expect_reads_as<ShapeFill>(c.input, c.output);
}

TEST(ModelShapeFill, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"color\":" C "}", "missing field `type`"},
      {"{\"type\":\"solid\",\"type\":\"none\"}", "duplicate field `type`"},
      {"{\"type\":\"solid\",\"color\":null,\"color\":null}", "duplicate field `color`"},
      {"[\"solid\"]", "invalid length 1, expected struct ShapeFill with 3 elements"},
      {"[\"solid\",null]", "invalid length 2, expected struct ShapeFill with 3 elements"},
      {"[\"solid\",null,null,null]", ""},
      {"{\"type\":1}", "invalid type"},
      {"{\"type\":null}", "invalid type"},
      {"null", "expected struct ShapeFill"},
  };
  for (const auto& c : cases) expect_refused<ShapeFill>(c.input, c.message_part);
}

TEST(ModelShapeFill, StandaloneTextAllowsOnlyWhitespaceAround) {
  auto ok = read_shape_fill_json(" \n\t{\"type\":\"none\"}\r\n ");
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok->type, "none");
  for (const char* bad : {"null", "{\"type\":\"none\"}x", "{\"type\":\"none\"} {}", "", "  "}) {
    EXPECT_FALSE(read_shape_fill_json(bad).ok()) << bad;
  }
  // Nested, null is "no fill".
  auto nested = json::from_text<std::optional<ShapeFill>>("null");
  ASSERT_TRUE(nested.ok());
  EXPECT_FALSE(nested->has_value());
}

TEST(ModelShapeFill, FieldWritersChargeTheCompactLength) {
  ShapeFill fill{"gradient", ColorValue{}, GradientFill{"linear", 90.0, {{0, ColorValue{}}, {100000, ColorValue{}}}}};
  fill.color->rgb = "A\"B";
  std::string compact;
  {
    json::Writer writer(compact);
    writer.begin_object();
    write_fill_field_budgeted(writer, "fill", fill);
    write_fill_field_budgeted(writer, "none", std::nullopt);
    write_typed_color_field_budgeted(writer, "cellFill", fill);
    writer.end_object();
  }
  EXPECT_EQ(compact.substr(0, 22), "{\"fill\":{\"type\":\"gradi");
  for (uint64_t budget : {compact.size(), compact.size() - 1}) {
    json::BudgetedWriter sink(budget);
    json::Writer writer(sink);
    bool ok = writer.begin_object() && write_fill_field_budgeted(writer, "fill", fill) &&
              write_fill_field_budgeted(writer, "none", std::nullopt) &&
              write_typed_color_field_budgeted(writer, "cellFill", fill) && writer.end_object();
    EXPECT_EQ(ok, budget == compact.size());
    if (ok) {
      EXPECT_EQ(sink.remaining(), 0u);
    }
  }
  model_test::expect_budget_is_compact_length(fill);
}

#undef C

}  // namespace
}  // namespace vmq::drawingml

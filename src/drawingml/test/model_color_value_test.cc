#include <cmath>
#include <limits>

#include "drawingml/model/color_value_json.h"
#include "drawingml/test/model_json_support.h"

namespace vmq::drawingml {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Written;

TEST(ModelColorValue, ReadsAndWritesInDeclarationOrder) {
  const Written cases[] = {
      {"{}", "{}"},
      {"{\"rgb\":null}", "{}"},
      {"{\"rgb\":\"FF0000\",\"themeColor\":null}", "{\"rgb\":\"FF0000\"}"},
      {"{\"themeColor\":\"accent1\",\"luminanceModulation\":0.75,\"luminanceOffset\":0.25}",
       "{\"themeColor\":\"accent1\",\"luminanceModulation\":0.75,\"luminanceOffset\":0.25}"},
      {"{\"alpha\":0.5,\"rgb\":\"00FF00\"}", "{\"rgb\":\"00FF00\",\"alpha\":0.5}"},
      {"{\"luminanceModulation\":1}", "{\"luminanceModulation\":1.0}"},
      {"{\"rgb\":\"FF0000\",\"extra\":[1,{\"a\":null}]}", "{\"rgb\":\"FF0000\"}"},
      {"{\"rgb\":\"ff0000\",\"themeColor\":\"accent2\"}", "{\"rgb\":\"ff0000\",\"themeColor\":\"accent2\"}"},
      {"{\"auto\":false,\"saturationModulation\":-2.5e-3}", "{\"auto\":false,\"saturationModulation\":-0.0025}"},
      // Array form: five positions required, the four numbers optional.
      {"[\"FF0000\",null,null,null,null]", "{\"rgb\":\"FF0000\"}"},
      {"[null,\"accent2\",\"BF\",null,null,0.5]",
       "{\"themeColor\":\"accent2\",\"themeTint\":\"BF\",\"luminanceModulation\":0.5}"},
      {"[\"a\",\"b\",\"c\",\"d\",true,1,2,3,4]",
       "{\"rgb\":\"a\",\"themeColor\":\"b\",\"themeTint\":\"c\",\"themeShade\":\"d\",\"auto\":true,"
       "\"luminanceModulation\":1.0,\"luminanceOffset\":2.0,\"saturationModulation\":3.0,\"alpha\":4.0}"},
  };
  for (const auto& c : cases) expect_reads_as<ColorValue>(c.input, c.output);
}

TEST(ModelColorValue, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"rgb\":\"FF0000\",\"rgb\":\"00FF00\"}", "duplicate field `rgb`"},
      {"{\"auto\":null,\"auto\":true}", "duplicate field `auto`"},
      {"{\"themeTint\":191}", "invalid type"},
      {"{\"alpha\":\"0.5\"}", "invalid type"},
      {"{\"auto\":1}", "invalid type"},
      {"[\"FF0000\",null,null,null]", "invalid length 4, expected struct ColorValue with 9 elements"},
      {"[null,null,null,null,null,1,2,3,4,5]", ""},
      {"null", "expected struct ColorValue"},
      {"\"FF0000\"", "expected struct ColorValue"},
      {"{\"rgb\":\"FF0000\"} x", "trailing characters"},
  };
  for (const auto& c : cases) expect_refused<ColorValue>(c.input, c.message_part);
}

TEST(ModelColorValue, NonFiniteNumbersAreWrittenAsNullAndReadBackAbsent) {
  ColorValue color;
  color.rgb = "00FF00";
  color.alpha = std::numeric_limits<double>::quiet_NaN();
  color.luminance_offset = -std::numeric_limits<double>::infinity();
  std::string text;
  write_color_value_json(color, text);
  EXPECT_EQ(text, "{\"rgb\":\"00FF00\",\"luminanceOffset\":null,\"alpha\":null}");
  auto back = json::from_text<ColorValue>(text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_FALSE(back->alpha.has_value());
  EXPECT_FALSE(back->luminance_offset.has_value());
  EXPECT_EQ(back->rgb, "00FF00");
}

TEST(ModelColorValue, TextsAreEscaped) {
  ColorValue color;
  color.theme_color = std::string("a\"\\\n\x01", 5);
  EXPECT_EQ(json::to_json(color), "{\"themeColor\":\"a\\\"\\\\\\n\\u0001\"}");
  model_test::expect_round_trip<ColorValue>(json::to_json(color));
}

TEST(ModelColorValue, ColorFieldIsChargedExactly) {
  ColorValue color;
  color.theme_color = "accent1";
  color.alpha = 0.5;
  for (const auto& field : {std::optional<ColorValue>(color), std::optional<ColorValue>()}) {
    std::string compact;
    {
      json::Writer writer(compact);
      writer.begin_object();
      write_color_field_budgeted(writer, "color", field);
      writer.end_object();
    }
    json::BudgetedWriter exact(compact.size() - 1);  // all but the closing brace
    json::Writer charged(exact);
    charged.begin_object();
    EXPECT_TRUE(write_color_field_budgeted(charged, "color", field));
    EXPECT_EQ(exact.remaining(), 0u);
    json::BudgetedWriter short_one(compact.size() - 2);
    json::Writer refused(short_one);
    refused.begin_object();
    EXPECT_FALSE(write_color_field_budgeted(refused, "color", field));
  }
}

}  // namespace
}  // namespace vmq::drawingml

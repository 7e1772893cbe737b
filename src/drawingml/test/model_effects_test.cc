#include <limits>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_effects_json.h"
#include "drawingml/test/model_json_support.h"

namespace vmq::drawingml {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Source;
using model_test::Written;

TEST(ModelOuterShadow, WritesOnlyValuesThatDifferFromTheirDefaults) {
  const Written cases[] = {
      {"{}", "{}"},
      {"{\"blurRadius\":100,\"alignment\":\"tl\",\"rotateWithShape\":false,\"distance\":-5}",
       "{\"blurRadius\":100,\"distance\":-5,\"rotateWithShape\":false,\"alignment\":\"tl\"}"},
      {"{\"scaleX\":1,\"scaleY\":1.0,\"rotateWithShape\":true,\"alignment\":\"b\",\"direction\":0}", "{}"},
      {"{\"scaleX\":2}", "{\"scaleX\":2.0}"},
      {"{\"scaleY\":0.5}", "{\"scaleY\":0.5}"},
      {"{\"color\":null}", "{}"},
      {"{\"alignment\":\"middle\",\"other\":[1]}", "{\"alignment\":\"middle\"}"},
      {"[null,100]", "{\"blurRadius\":100}"},
      {"[]", "{}"},
      {"[{\"rgb\":\"000000\",\"alpha\":0.4},-9223372036854775808,9223372036854775807,5400000,false,-1,0,\"ctr\"]",
       "{\"color\":{\"rgb\":\"000000\",\"alpha\":0.4},\"blurRadius\":-9223372036854775808,"
       "\"distance\":9223372036854775807,\"direction\":5400000,\"rotateWithShape\":false,\"scaleX\":-1.0,"
       "\"scaleY\":0.0,\"alignment\":\"ctr\"}"},
  };
  for (const auto& c : cases) expect_reads_as<OuterShadow>(c.input, c.output);
  auto shadow = json::from_text<OuterShadow>("{}");
  ASSERT_TRUE(shadow.ok());
  EXPECT_EQ(*shadow, OuterShadow{});
  EXPECT_EQ(shadow->alignment, "b");
  EXPECT_TRUE(shadow->rotate_with_shape);
  EXPECT_EQ(shadow->scale_x, 1.0);
}

TEST(ModelOuterShadow, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"blurRadius\":1.5}", "invalid type"},
      {"{\"blurRadius\":1e2}", "invalid type"},
      {"{\"blurRadius\":null}", "invalid type"},
      {"{\"distance\":9223372036854775808}", ""},
      {"{\"rotateWithShape\":null}", "invalid type"},
      {"{\"scaleX\":null}", "invalid type"},
      {"{\"alignment\":null}", "invalid type"},
      {"{\"direction\":1,\"direction\":1}", "duplicate field `direction`"},
      {"[null,0,0,0,true,1,1,\"b\",null]", ""},
      {"7", "expected struct OuterShadow"},
  };
  for (const auto& c : cases) expect_refused<OuterShadow>(c.input, c.message_part);
}

TEST(ModelShapeEffects, ShadowIsTheOneMember) {
  const Written cases[] = {
      {"{\"outerShadow\":{}}", "{\"outerShadow\":{}}"},
      {"{\"outerShadow\":null}", "{}"},
      {"{}", "{}"},
      {"{\"glow\":{\"rad\":1}}", "{}"},
      {"[]", "{}"},
      {"[null]", "{}"},
      {"[[null,5]]", "{\"outerShadow\":{\"blurRadius\":5}}"},
  };
  for (const auto& c : cases) expect_reads_as<ShapeEffects>(c.input, c.output);
  const Refused refused[] = {
      {"{\"outerShadow\":{},\"outerShadow\":{}}", "duplicate field `outerShadow`"},
      {"{\"outerShadow\":null,\"outerShadow\":null}", "duplicate field `outerShadow`"},
      {"[null,null]", ""},
      {"\"shadow\"", "expected struct ShapeEffects"},
  };
  for (const auto& c : refused) expect_refused<ShapeEffects>(c.input, c.message_part);
}

TEST(ModelShapeEffects, MemberWriterWritesNullWithoutEffects) {
  std::string out;
  write_shape_effects("effects", std::nullopt, out);
  EXPECT_EQ(out, "\"effects\":null");
  out.clear();
  write_shape_effects("effects", ShapeEffects{OuterShadow{}}, out);
  EXPECT_EQ(out, "\"effects\":{\"outerShadow\":{}}");
}

TEST(ModelBlipEffect, ReadsEachVariantAndWritesTheTagFirst) {
  const Written cases[] = {
      {"{\"type\":\"grayscale\",\"amount\":2}", "{\"type\":\"grayscale\"}"},
      {"{\"threshold\":0.25,\"type\":\"biLevel\"}", "{\"type\":\"biLevel\",\"threshold\":0.25}"},
      {"{\"type\":\"alpha\",\"amount\":1}", "{\"type\":\"alpha\",\"amount\":1.0}"},
      {"{\"contrast\":-1,\"type\":\"luminance\",\"brightness\":0.5}",
       "{\"type\":\"luminance\",\"brightness\":0.5,\"contrast\":-1.0}"},
      {"{\"type\":\"duotone\"}", "{\"type\":\"duotone\",\"shadow\":null,\"highlight\":null}"},
      {"{\"type\":\"colorChange\"}", "{\"type\":\"colorChange\",\"from\":null,\"to\":null}"},
      {"{\"type\":\"colorChange\",\"useAlpha\":false,\"to\":{}}",
       "{\"type\":\"colorChange\",\"from\":null,\"to\":{},\"useAlpha\":false}"},
      {"[\"biLevel\",0.25]", "{\"type\":\"biLevel\",\"threshold\":0.25}"},
      {"[\"colorChange\",null,null]", "{\"type\":\"colorChange\",\"from\":null,\"to\":null}"},
      {"[\"colorChange\",{},null,false]", "{\"type\":\"colorChange\",\"from\":{},\"to\":null,\"useAlpha\":false}"},
      {"[\"grayscale\"]", "{\"type\":\"grayscale\"}"},
      {"{\"type\":\"biLevel\",\"threshold\":5}", "{\"type\":\"biLevel\",\"threshold\":5.0}"},
      {"{\"type\":\"biLevel\",\"threshold\":-3}", "{\"type\":\"biLevel\",\"threshold\":-3.0}"},
  };
  for (const auto& c : cases) expect_reads_as<BlipEffect>(c.input, c.output);
}

TEST(ModelBlipEffect, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"type\":\"BiLevel\",\"threshold\":0.25}",
       "unknown variant `BiLevel`, expected one of `biLevel`, `grayscale`, `alpha`, `luminance`, `duotone`, "
       "`colorChange`"},
      {"{\"type\":\"biLevel\"}", "missing field `threshold`"},
      {"{\"type\":\"biLevel\",\"threshold\":\"0.5\"}", "invalid type"},
      {"{\"type\":\"colorChange\",\"useAlpha\":null}", "invalid type"},
      {"{\"type\":\"alpha\",\"amount\":1,\"amount\":2}", "duplicate field `amount`"},
      {"{\"type\":\"alpha\",\"type\":\"alpha\",\"amount\":1}", "duplicate field `type`"},
      {"{\"amount\":1}", "missing field `type`"},
      {"[]", "missing field `type`"},
      {"[\"biLevel\"]", "invalid length 0, expected struct variant BlipEffect::BiLevel with 1 element"},
      {"[\"biLevel\",0.25,1]", "invalid length 2"},
      {"[\"grayscale\",1]", "invalid length 1"},
      {"[\"luminance\",1]", "invalid length 1, expected struct variant BlipEffect::Luminance with 2 elements"},
      {"[\"colorChange\",null]", "with 3 elements"},
      {"null", "expected internally tagged enum BlipEffect"},
      {"\"grayscale\"", "expected internally tagged enum BlipEffect"},
  };
  for (const auto& c : cases) expect_refused<BlipEffect>(c.input, c.message_part);
}

TEST(ModelBlipEffect, VariantIndexOnlyInsideBufferedValues) {
  auto value = json::from_bytes<json::Value>("{\"type\":0,\"threshold\":0.5}");
  ASSERT_TRUE(value.ok());
  auto effect = json::from_value<BlipEffect>(*value);
  ASSERT_TRUE(effect.ok()) << effect.error().text();
  EXPECT_EQ(effect->index(), BlipEffect::kBiLevel);
  expect_refused<BlipEffect>("{\"type\":6}", "invalid value", {Source::Buffered});
  expect_refused<BlipEffect>("{\"type\":0,\"threshold\":0.5}", "variant identifier", {Source::Bytes, Source::Text});
  EXPECT_FALSE(read_blip_effect_json("[{\"type\":0,\"threshold\":0.5}]").ok());
}

TEST(ModelBlipEffect, StandaloneListText) {
  auto empty = read_blip_effect_json(" [ ] ");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  auto whitespace = read_blip_effect_json("  ");
  ASSERT_FALSE(whitespace.ok());
  EXPECT_NE(whitespace.error().message.find("EOF"), std::string::npos);
  auto single = read_blip_effect_json("{\"type\":\"grayscale\"}");
  ASSERT_FALSE(single.ok());
  EXPECT_NE(single.error().message.find("a sequence"), std::string::npos);
  EXPECT_FALSE(read_blip_effect_json("[] []").ok());
  auto two = read_blip_effect_json("[{\"type\":\"grayscale\"},[\"alpha\",0.5]]");
  ASSERT_TRUE(two.ok());
  std::string out;
  write_blip_effects(*two, out);
  EXPECT_EQ(out, "[{\"type\":\"grayscale\"},{\"type\":\"alpha\",\"amount\":0.5}]");
  EXPECT_EQ(match_blip_effect_variant("colorChange"), 5);
  EXPECT_EQ(match_blip_effect_variant("ColorChange"), -1);
}

TEST(ModelBlipEffect, NonFiniteValueIsWrittenNullAndRefusedOnReading) {
  BlipEffect effect = BiLevelEffect{std::numeric_limits<double>::quiet_NaN()};
  std::string out;
  write_blip_effect(effect, out);
  EXPECT_EQ(out, "{\"type\":\"biLevel\",\"threshold\":null}");
  EXPECT_FALSE(read_blip_effect_json("[" + out + "]").ok());
}

TEST(ModelBlipEffect, BudgetedWritingChargesTheCompactBytes) {
  BlipEffect grayscale = GrayscaleEffect{};
  json::BudgetedWriter twenty(20);
  json::Writer writer(twenty);
  EXPECT_TRUE(write_blip_effect_budgeted(writer, grayscale));
  EXPECT_EQ(twenty.remaining(), 0u);
  json::BudgetedWriter nineteen(19);
  json::Writer short_writer(nineteen);
  EXPECT_FALSE(write_blip_effect_budgeted(short_writer, grayscale));
  EXPECT_EQ(nineteen.remaining(), 0u);  // everything up to the closing brace was charged

  PictureEffects effects = {BiLevelEffect{0.5}, DuotoneEffect{ColorValue{}, std::nullopt},
                            ColorChangeEffect{std::nullopt, ColorValue{}, false}, LuminanceEffect{0.1, -0.2}};
  model_test::expect_budget_is_compact_length(effects);
  std::string compact;
  {
    json::Writer w(compact);
    w.begin_object();
    write_blip_effects_budgeted(w, "effects", effects);
    w.end_object();
  }
  json::BudgetedWriter exact(compact.size());
  json::Writer w(exact);
  EXPECT_TRUE(w.begin_object() && write_blip_effects_budgeted(w, "effects", effects) && w.end_object());
  EXPECT_EQ(exact.remaining(), 0u);
}

}  // namespace
}  // namespace vmq::drawingml

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/run_properties_json.h"

namespace vmq::pptx {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Source;
using model_test::Written;

constexpr const char* kEmpty =
    "{\"fontSizePt\":null,\"bold\":null,\"italic\":null,\"underline\":null,\"fontFamily\":null,\"color\":null,"
    "\"language\":null,\"hyperlinkRelationshipId\":null}";

// The empty record's text with another "fontSizePt" value.
std::string with_font_size(const std::string& size) {
  std::string s = kEmpty;
  return s.replace(s.find("null"), 4, size);
}

TEST(ModelTextRunProperties, EmptyRecordIs140Bytes) {
  EXPECT_EQ(std::string(kEmpty).size(), 140u);
  expect_reads_as<RunProperties>("{}", kEmpty);
  EXPECT_EQ(json::to_json(RunProperties{}), kEmpty);
  json::BudgetedWriter exact(140);
  EXPECT_FALSE(json::write_budgeted(exact, RunProperties{}).has_value());
  EXPECT_EQ(exact.remaining(), 0u);
  json::BudgetedWriter short_one(139);
  auto error = json::write_budgeted(short_one, RunProperties{});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "over budget");
}

TEST(ModelTextRunProperties, AbsentAndSkippedKeys) {
  expect_reads_as<RunProperties>("{\"fontSizePt\":18}", with_font_size("18.0"));
  const Written cases[] = {
      {"{\"spacingPt\":null,\"caps\":null,\"effects\":null,\"baselinePct\":null}", kEmpty},
      {"{\"fontSize\":12,\"note\":[1,{\"x\":null}]}", kEmpty},
      {"{\"Bold\":true}", kEmpty},
  };
  for (const auto& c : cases) expect_reads_as<RunProperties>(c.input, c.output);
}

TEST(ModelTextRunProperties, KeysComeOutInDeclarationOrder) {
  const char* full =
      "{\"fontSizePt\":10.5,\"spacingPt\":-1.5,\"baselinePct\":30.0,\"bold\":true,\"italic\":false,"
      "\"underline\":\"sng\",\"caps\":\"all\",\"fontFamily\":\"+mn-lt\",\"color\":{\"rgb\":\"112233\"},"
      "\"language\":\"en-US\",\"hyperlinkRelationshipId\":\"rId4\",\"effects\":{\"outerShadow\":{}}}";
  model_test::expect_round_trip<RunProperties>(full);
  expect_reads_as<RunProperties>(
      "{\"effects\":{\"outerShadow\":{}},\"hyperlinkRelationshipId\":\"rId4\",\"language\":\"en-US\","
      "\"color\":{\"rgb\":\"112233\"},\"fontFamily\":\"+mn-lt\",\"caps\":\"all\",\"underline\":\"sng\","
      "\"italic\":false,\"bold\":true,\"baselinePct\":30,\"spacingPt\":-1.5,\"fontSizePt\":10.5}",
      full);
  // Array form: twelve values, or eleven without the effects.
  expect_reads_as<RunProperties>(
      "[10.5,-1.5,30,true,false,\"sng\",\"all\",\"+mn-lt\",{\"rgb\":\"112233\"},\"en-US\",\"rId4\","
      "{\"outerShadow\":{}}]",
      full);
  expect_reads_as<RunProperties>("[null,null,null,null,null,null,null,null,null,null,null]", kEmpty);
}

TEST(ModelTextRunProperties, CapsAreExplicitValues) {
  // "caps" stands after "underline": rebuild the expected text by hand.
  const std::string small =
      "{\"fontSizePt\":null,\"bold\":null,\"italic\":null,\"underline\":null,\"caps\":\"small\",\"fontFamily\":null,"
      "\"color\":null,\"language\":null,\"hyperlinkRelationshipId\":null}";
  expect_reads_as<RunProperties>("{\"caps\":\"small\"}", small);
  expect_reads_as<RunProperties>("{\"caps\":{\"small\":null}}", small);
  std::string none = small;
  none.replace(none.find("small"), 5, "none");
  expect_reads_as<RunProperties>("{\"caps\":\"none\"}", none);
  // An index only inside a buffered value.
  auto value = json::from_bytes<json::Value>("{\"caps\":1}");
  ASSERT_TRUE(value.ok());
  auto buffered = json::from_value<RunProperties>(*value);
  ASSERT_TRUE(buffered.ok()) << buffered.error().text();
  EXPECT_EQ(buffered->caps, TextCaps::Small);
  expect_refused<RunProperties>("{\"caps\":1}", "invalid type", {Source::Bytes, Source::Text});
  expect_refused<RunProperties>("{\"caps\":3}", "invalid");
  EXPECT_EQ(match_text_caps("all"), TextCaps::All);
  EXPECT_FALSE(match_text_caps("All").has_value());
}

TEST(ModelTextRunProperties, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"fontSizePt\":\"18\"}", "invalid type"},
      {"{\"caps\":\"Small\"}", "unknown variant `Small`, expected one of `none`, `small`, `all`"},
      {"{\"caps\":\"normal\"}", "unknown variant `normal`"},
      {"{\"caps\":{\"small\":1}}", "invalid type"},
      {"{\"caps\":{\"small\":null,\"all\":null}}", "invalid value"},
      {"{\"bold\":true,\"bold\":true}", "duplicate field `bold`"},
      {"{\"bold\":null,\"bold\":false}", "duplicate field `bold`"},
      {"{\"bold\":\"true\"}", "invalid type"},
      {"{\"bold\":1}", "invalid type"},
      {"[null,null,null,null,null,null,null,null,null,null]",
       "invalid length 10, expected struct RunProperties with 12 elements"},
      {"[null,null,null,null,null,null,null,null,null,null,null,null,null]", ""},
      {"null", "expected struct RunProperties"},
      {"\"bold\"", "expected struct RunProperties"},
  };
  for (const auto& c : cases) expect_refused<RunProperties>(c.input, c.message_part);
}

TEST(ModelTextRunProperties, FieldWritersChargeTheCompactBytes) {
  RunProperties properties;
  properties.font_size_pt = 24;
  properties.caps = TextCaps::All;
  std::string compact;
  {
    json::Writer writer(compact);
    writer.begin_object();
    write_run_properties_field_budgeted(writer, "properties", properties);
    write_run_properties_field_budgeted(writer, "endProperties", std::nullopt);
    write_caps_field_budgeted(writer, "caps", TextCaps::Small);
    writer.end_object();
  }
  EXPECT_EQ(compact.find("{\"properties\":{\"fontSizePt\":24.0,"), 0u);
  EXPECT_NE(compact.find(",\"endProperties\":null,\"caps\":\"small\"}"), std::string::npos);
  for (uint64_t budget : {compact.size(), compact.size() - 1}) {
    json::BudgetedWriter sink(budget);
    json::Writer writer(sink);
    bool ok = writer.begin_object() && write_run_properties_field_budgeted(writer, "properties", properties) &&
              write_run_properties_field_budgeted(writer, "endProperties", std::nullopt) &&
              write_caps_field_budgeted(writer, "caps", TextCaps::Small) && writer.end_object();
    EXPECT_EQ(ok, budget == compact.size());
  }
}

}  // namespace
}  // namespace vmq::pptx

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/text_body_json.h"

namespace vmq::pptx {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Source;

constexpr const char* kEmptyBody =
    "{\"anchor\":null,\"vertical\":null,\"autofit\":null,\"insetLeft\":null,\"insetTop\":null,\"insetRight\":null,"
    "\"insetBottom\":null,\"paragraphs\":[]}";
constexpr const char* kDefaultProperties =
    "{\"alignment\":null,\"level\":0,\"marginLeft\":null,\"indent\":null,\"bullet\":null,\"defaultRun\":null}";

// The empty body's text with `members` spliced in before the given key.
std::string body_with(const std::string& before_key, const std::string& members) {
  std::string s = kEmptyBody;
  return s.insert(s.find("\"" + before_key + "\""), members);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(ModelTextBody, EmptyBodyWritesSevenNullsAndParagraphs) {
  expect_reads_as<TextBody>("{\"paragraphs\":[]}", kEmptyBody);
  EXPECT_EQ(json::to_json(TextBody{}), kEmptyBody);
}

TEST(ModelTextBody, OptionalKeysAndOrder) {
  const std::string cases[][2] = {
      {"{\"paragraphs\":[],\"wrap\":null,\"verticalOverflow\":null,\"defaultListStyle\":null}", kEmptyBody},
      {"{\"paragraphs\":[],\"listStyle\":[]}", kEmptyBody},
      {"{\"paragraphs\":[],\"Anchor\":\"b\",\"unknown\":{\"x\":[1]}}", kEmptyBody},
      {"{\"paragraphs\":[],\"insetLeft\":-9525}", replaced(kEmptyBody, "\"insetLeft\":null", "\"insetLeft\":-9525")},
      {"{\"paragraphs\":[],\"wrap\":false,\"anchor\":\"ctr\",\"compatLineSpacing\":true}",
       "{\"anchor\":\"ctr\",\"vertical\":null,\"compatLineSpacing\":true,\"autofit\":null,\"wrap\":false,"
       "\"insetLeft\":null,\"insetTop\":null,\"insetRight\":null,\"insetBottom\":null,\"paragraphs\":[]}"},
      {"{\"paragraphs\":[],\"horizontalOverflow\":\"clip\",\"verticalOverflow\":{\"ellipsis\":null}}",
       body_with("insetLeft", "\"verticalOverflow\":\"ellipsis\",\"horizontalOverflow\":\"clip\",")},
      {"{\"paragraphs\":[],\"verticalOverflow\":{\"overflow\":{}}}",
       body_with("insetLeft", "\"verticalOverflow\":\"overflow\",")},
      {"{\"paragraphs\":[],\"listStyle\":[{\"level\":0},{\"level\":1}]}",
       body_with("paragraphs", std::string("\"listStyle\":[") + kDefaultProperties + "," +
                                   replaced(kDefaultProperties, "\"level\":0", "\"level\":1") + "],")},
      {"{\"paragraphs\":[],\"defaultListStyle\":{\"level\":0}}",
       body_with("paragraphs", std::string("\"defaultListStyle\":") + kDefaultProperties + ",")},
      {"[null,null,null,null,null,null,null,null,null,null,null,null,[],null,[]]", kEmptyBody},
  };
  for (const auto& c : cases) expect_reads_as<TextBody>(c[0], c[1]);
}

TEST(ModelTextBody, Autofit) {
  const std::string cases[][2] = {
      {"{\"type\":\"normal\"}", "{\"type\":\"normal\",\"fontScale\":null,\"lineSpaceReduction\":null}"},
      {"{\"fontScale\":1,\"type\":\"normal\",\"lineSpaceReduction\":0.2}",
       "{\"type\":\"normal\",\"fontScale\":1.0,\"lineSpaceReduction\":0.2}"},
      {"{\"type\":\"none\",\"fontScale\":0.5}", "{\"type\":\"none\"}"},
      {"{\"type\":\"shape\"}", "{\"type\":\"shape\"}"},
      {"[\"normal\",0.625,null]", "{\"type\":\"normal\",\"fontScale\":0.625,\"lineSpaceReduction\":null}"},
      {"[\"shape\"]", "{\"type\":\"shape\"}"},
  };
  for (const auto& c : cases) expect_reads_as<TextAutofit>(c[0], c[1]);
  // Inside a buffered text body the tag may be the variant's position.
  auto value = json::from_bytes<json::Value>("{\"paragraphs\":[],\"autofit\":{\"type\":2}}");
  ASSERT_TRUE(value.ok());
  auto body = read_text_body_content(*value);
  ASSERT_TRUE(body.ok()) << body.error().text();
  ASSERT_TRUE(body->autofit.has_value());
  EXPECT_TRUE(std::holds_alternative<AutofitNormal>(*body->autofit));
  const Refused refused[] = {
      {"{\"fontScale\":1}", "missing field `type`"},
      {"{\"type\":\"Normal\"}", "unknown variant `Normal`, expected one of `none`, `shape`, `normal`"},
      {"{\"type\":\"normal\",\"fontScale\":1,\"fontScale\":1}", "duplicate field `fontScale`"},
      {"[\"normal\",1]", "invalid length 1, expected struct variant TextAutofit::Normal with 2 elements"},
      {"[\"none\",1]", "invalid length 1"},
      {"1", "expected internally tagged enum TextAutofit"},
  };
  for (const auto& c : refused) expect_refused<TextAutofit>(c.input, c.message_part);
}

TEST(ModelTextBody, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"anchor\":\"t\",\"vertical\":\"horz\",\"compatLineSpacing\":true,\"spaceFirstLastPara\":true,"
       "\"autofit\":null,\"wrap\":true,\"insetLeft\":1,\"insetTop\":1,\"insetRight\":1,\"insetBottom\":1,"
       "\"listStyle\":[],\"defaultListStyle\":null}",
       "missing field `paragraphs`"},
      {"{\"paragraphs\":null}", "invalid type"},
      {"{\"paragraphs\":[],\"listStyle\":null}", "invalid type"},
      {"{\"paragraphs\":[],\"insetLeft\":91440.0}", "invalid type"},
      {"{\"paragraphs\":[],\"insetLeft\":9223372036854775808}", "invalid value"},
      {"{\"paragraphs\":[],\"wrap\":1}", "invalid type"},
      {"{\"paragraphs\":[],\"paragraphs\":[]}", "duplicate field `paragraphs`"},
      {"{\"paragraphs\":[],\"verticalOverflow\":\"Clip\"}",
       "unknown variant `Clip`, expected one of `overflow`, `clip`, `ellipsis`"},
      {"{\"paragraphs\":[],\"verticalOverflow\":{\"clip\":1}}", "invalid type"},
      {"{\"paragraphs\":[],\"verticalOverflow\":1}", "invalid type"},
      {"{\"paragraphs\":[],\"autofit\":{}}", "missing field `type`"},
      {"[null,null,null,null,null,null,null,null,null,null,null,null,[],null]",
       "invalid length 14, expected struct TextBody with 15 elements"},
      {"null", "expected struct TextBody"},
      {"[]", "invalid length 0"},
  };
  for (const auto& c : cases) expect_refused<TextBody>(c.input, c.message_part);
}

TEST(ModelTextBody, OverflowMemberWriter) {
  std::string out;
  json::Writer writer(out);
  writer.begin_object();
  write_text_overflow(writer, "verticalOverflow", TextOverflow::Ellipsis);
  write_text_overflow(writer, "horizontalOverflow", std::nullopt);
  writer.end_object();
  EXPECT_EQ(out, "{\"verticalOverflow\":\"ellipsis\",\"horizontalOverflow\":null}");
}

}  // namespace
}  // namespace vmq::pptx

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/text/text_paragraph_json.h"

namespace vmq::pptx {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Written;

constexpr const char* kDefaultProperties =
    "{\"alignment\":null,\"level\":0,\"marginLeft\":null,\"indent\":null,\"bullet\":null,\"defaultRun\":null}";
constexpr const char* kEmptyRun =
    "{\"fontSizePt\":null,\"bold\":null,\"italic\":null,\"underline\":null,\"fontFamily\":null,\"color\":null,"
    "\"language\":null,\"hyperlinkRelationshipId\":null}";

std::string properties_with(const std::string& level, const std::string& after_indent = "",
                            const std::string& tail = "") {
  return "{\"alignment\":null,\"level\":" + level + ",\"marginLeft\":null," + after_indent +
         "\"indent\":null,\"bullet\":null," + tail + "\"defaultRun\":null}";
}

TEST(ModelTextParagraphProperties, DefaultRecordHasSixKeys) {
  EXPECT_EQ(json::to_json(ParagraphProperties{}), kDefaultProperties);
  expect_reads_as<ParagraphProperties>("{\"level\":0}", kDefaultProperties);
  expect_reads_as<ParagraphProperties>("{\"level\":2}", properties_with("2"));
}

TEST(ModelTextParagraphProperties, ReadsAndWrites) {
  const std::string cases[][2] = {
      {"{\"level\":0,\"marginRight\":0}", properties_with("0", "\"marginRight\":0,")},
      {"{\"level\":0,\"marginRight\":null}", kDefaultProperties},
      {"{\"Level\":5,\"level\":1}", properties_with("1")},
      {"{\"level\":0,\"style\":{\"deep\":[{}]}}", kDefaultProperties},
      {"{\"level\":0,\"tabStops\":[]}", properties_with("0", "", "\"tabStops\":[],")},
      {"{\"level\":0,\"tabStops\":[914400,-5,0,0]}", properties_with("0", "", "\"tabStops\":[914400,-5,0,0],")},
      {"{\"level\":0,\"tabStops\":null}", kDefaultProperties},
      {"{\"level\":0,\"rtl\":false}", properties_with("0", "", "\"rtl\":false,")},
      {"{\"level\":0,\"alignment\":\"\"}",
       "{\"alignment\":\"\",\"level\":0,\"marginLeft\":null,\"indent\":null,\"bullet\":null,\"defaultRun\":null}"},
      {"{\"alignment\":\"center\",\"level\":0}",
       "{\"alignment\":\"center\",\"level\":0,\"marginLeft\":null,\"indent\":null,\"bullet\":null,\"defaultRun\":null}"},
      {"{\"indent\":-342900,\"level\":4294967295}",
       "{\"alignment\":null,\"level\":4294967295,\"marginLeft\":null,\"indent\":-342900,\"bullet\":null,"
       "\"defaultRun\":null}"},
      {"[null,3,null,null,null,null,null,null,null,null,null,null,null,null,null,null]", properties_with("3")},
  };
  for (const auto& c : cases) expect_reads_as<ParagraphProperties>(c[0], c[1]);
}

TEST(ModelTextParagraphProperties, EveryFieldInTableOrder) {
  const std::string full =
      "{\"alignment\":\"ctr\",\"level\":1,\"marginLeft\":457200,\"marginRight\":12,\"indent\":-228600,"
      "\"bullet\":{\"type\":\"character\",\"value\":\"\xE2\x80\xA2\"},"
      "\"lineSpacing\":{\"type\":\"percent\",\"value\":0.9},\"spaceBefore\":{\"type\":\"points\",\"value\":10.0},"
      "\"spaceAfter\":{\"type\":\"percent\",\"value\":0.0},\"bulletFont\":{\"type\":\"typeface\",\"value\":\"Arial\"},"
      "\"bulletColor\":{\"type\":\"color\",\"value\":{\"themeColor\":\"accent1\"}},"
      "\"bulletSize\":{\"type\":\"percent\",\"value\":1.0},\"defaultTabSize\":914400,\"tabStops\":[1,2],"
      "\"rtl\":true,\"defaultRun\":" +
      std::string(kEmptyRun) + "}";
  model_test::expect_round_trip<ParagraphProperties>(full);
  // The same values reversed on input come out in table order.
  expect_reads_as<ParagraphProperties>(
      "{\"defaultRun\":{},\"rtl\":true,\"tabStops\":[1,2],\"defaultTabSize\":914400,"
      "\"bulletSize\":[\"percent\",1],\"bulletColor\":[\"color\",{\"themeColor\":\"accent1\"}],"
      "\"bulletFont\":{\"value\":\"Arial\",\"type\":\"typeface\"},\"spaceAfter\":[\"percent\",0],"
      "\"spaceBefore\":{\"value\":10,\"type\":\"points\"},\"lineSpacing\":[\"percent\",0.9],"
      "\"bullet\":[\"character\",\"\xE2\x80\xA2\"],\"indent\":-228600,\"marginRight\":12,\"marginLeft\":457200,"
      "\"level\":1,\"alignment\":\"ctr\"}",
      full);
}

TEST(ModelTextParagraphProperties, RefusesWrongForms) {
  const Refused cases[] = {
      {"{}", "missing field `level`"},
      {"{\"alignment\":\"l\",\"marginLeft\":0,\"marginRight\":0,\"indent\":0,\"bullet\":null,\"lineSpacing\":null,"
       "\"spaceBefore\":null,\"spaceAfter\":null,\"bulletFont\":null,\"bulletColor\":null,\"bulletSize\":null,"
       "\"defaultTabSize\":1,\"tabStops\":[],\"rtl\":false,\"defaultRun\":null}",
       "missing field `level`"},
      {"{\"level\":null}", "invalid type"},
      {"{\"level\":1.5}", "invalid type"},
      {"{\"level\":-1}", "invalid value"},
      {"{\"level\":4294967296}", "invalid value"},
      {"{\"Level\":1}", "missing field `level`"},
      {"{\"level\":0,\"level\":0}", "duplicate field `level`"},
      {"{\"level\":0,\"rtl\":null,\"rtl\":null}", "duplicate field `rtl`"},
      {"{\"level\":0,\"marginLeft\":12700.0}", "invalid type"},
      {"{\"level\":0,\"tabStops\":[1.5]}", "invalid type"},
      {"{\"level\":0,\"bulletSize\":{\"type\":\"percent\",\"value\":null}}", "invalid type"},
      {"[null,3,null,null,null,null,null,null,null,null,null,null,null,null,null]",
       "invalid length 15, expected struct ParagraphProperties with 16 elements"},
      {"\"l\"", "expected struct ParagraphProperties"},
  };
  for (const auto& c : cases) expect_refused<ParagraphProperties>(c.input, c.message_part);
}

TEST(ModelTextParagraph, ParagraphReadsAndWrites) {
  const std::string empty = std::string("{\"properties\":") + kDefaultProperties + ",\"runs\":[],\"endProperties\":null}";
  const std::string cases[][2] = {
      {"{\"properties\":{\"level\":0},\"runs\":[]}", empty},
      {"{\"runs\":[],\"endProperties\":null,\"properties\":{\"level\":0}}", empty},
      {"[{\"level\":0},[],null]", empty},
      {"{\"properties\":{\"level\":0},\"runs\":[],\"style\":[1,2]}", empty},
      {"{\"properties\":{\"level\":0},\"runs\":[],\"endProperties\":{}}",
       std::string("{\"properties\":") + kDefaultProperties + ",\"runs\":[],\"endProperties\":" + kEmptyRun + "}"},
  };
  for (const auto& c : cases) expect_reads_as<TextParagraph>(c[0], c[1]);
  const Refused refused[] = {
      {"{\"properties\":{\"level\":0}}", "missing field `runs`"},
      {"{\"properties\":{\"level\":0},\"runs\":null}", "invalid type"},
      {"{}", "missing field `properties`"},
      {"{\"properties\":null,\"runs\":[]}", "invalid type"},
      {"[{\"level\":0},[]]", "invalid length 2, expected struct TextParagraph with 3 elements"},
      {"{\"properties\":{\"level\":0},\"runs\":[],\"runs\":[]}", "duplicate field `runs`"},
  };
  for (const auto& c : refused) expect_refused<TextParagraph>(c.input, c.message_part);
}

TEST(ModelTextParagraph, RunReadsAndWrites) {
  const std::string plain =
      std::string("{\"text\":\"Hi\",\"properties\":") + kEmptyRun + ",\"fieldId\":null,\"fieldType\":null,\"lineBreak\":false}";
  const std::string cases[][2] = {
      {"{\"text\":\"Hi\",\"properties\":{},\"lineBreak\":false}", plain},
      {"[\"Hi\",{},null,null,false]", plain},
      {"{\"lineBreak\":false,\"Text\":\"x\",\"text\":\"Hi\",\"properties\":{},\"fieldId\":null}", plain},
      {"{\"text\":\"a\\\"b\\\\c\\nd\",\"properties\":{},\"lineBreak\":true,\"fieldId\":\"{1F}\",\"fieldType\":\"slidenum\"}",
       std::string("{\"text\":\"a\\\"b\\\\c\\nd\",\"properties\":") + kEmptyRun +
           ",\"fieldId\":\"{1F}\",\"fieldType\":\"slidenum\",\"lineBreak\":true}"},
  };
  for (const auto& c : cases) expect_reads_as<TextRun>(c[0], c[1]);
  const Refused refused[] = {
      {"{\"text\":\"a\",\"properties\":{}}", "missing field `lineBreak`"},
      {"{\"text\":\"a\",\"properties\":{},\"lineBreak\":0}", "invalid type"},
      {"{\"text\":\"a\",\"properties\":{},\"lineBreak\":\"true\"}", "invalid type"},
      {"{\"text\":\"a\",\"properties\":null,\"lineBreak\":false}", "invalid type"},
      {"{\"text\":null,\"properties\":{},\"lineBreak\":false}", "invalid type"},
      {"{\"Text\":\"a\",\"properties\":{},\"lineBreak\":false}", "missing field `text`"},
      {"[\"a\",{},null,null]", "invalid length 4, expected struct TextRun with 5 elements"},
  };
  for (const auto& c : refused) expect_refused<TextRun>(c.input, c.message_part);
}

TEST(ModelTextParagraph, StyleSet) {
  expect_reads_as<TextStyleSet>("{\"other\":[],\"title\":[],\"body\":[]}", "{\"title\":[],\"body\":[],\"other\":[]}");
  expect_reads_as<TextStyleSet>("[[{\"level\":0}],[],[]]",
                                std::string("{\"title\":[") + kDefaultProperties + "],\"body\":[],\"other\":[]}");
  const Refused refused[] = {
      {"null", "expected struct TextStyleSet"},
      {"\"x\"", "expected struct TextStyleSet"},
      {"{\"title\":[],\"body\":[]}", "missing field `other`"},
      {"{\"title\":[],\"body\":[],\"other\":null}", "invalid type"},
      {"{\"title\":[{}],\"body\":[],\"other\":[]}", "missing field `level`"},
  };
  for (const auto& c : refused) expect_refused<TextStyleSet>(c.input, c.message_part);
  auto nested = read_text_style_set_json_bytes("{\"title\":[],\"body\":[],\"other\":[],\"x\":1}");
  ASSERT_TRUE(nested.ok());
  EXPECT_FALSE(read_text_style_set_json_bytes("{\"title\":[],\"body\":[],\"other\":[]").ok());
}

}  // namespace
}  // namespace vmq::pptx

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/bullet_json.h"
#include "pptx/model/text/bullet_style_json.h"

namespace vmq::pptx {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Written;

TEST(ModelTextBullet, ReadsEachVariant) {
  const Written cases[] = {
      {"{\"type\":\"none\"}", "{\"type\":\"none\"}"},
      {"{\"type\":\"none\",\"value\":\"x\",\"extra\":[{}]}", "{\"type\":\"none\"}"},
      {"{\"value\":\"\\u2022\",\"type\":\"character\"}", "{\"type\":\"character\",\"value\":\"\xE2\x80\xA2\"}"},
      {"{\"type\":\"character\",\"value\":\"\"}", "{\"type\":\"character\",\"value\":\"\"}"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"arabicPeriod\",\"startAt\":1}",
       "{\"type\":\"autoNumber\",\"scheme\":\"arabicPeriod\",\"startAt\":1}"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"arabicPeriod\",\"startAt\":1,\"restart\":false}",
       "{\"type\":\"autoNumber\",\"scheme\":\"arabicPeriod\",\"startAt\":1}"},
      {"{\"restart\":true,\"startAt\":3,\"scheme\":\"arabicPeriod\",\"type\":\"autoNumber\"}",
       "{\"type\":\"autoNumber\",\"scheme\":\"arabicPeriod\",\"startAt\":3,\"restart\":true}"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"hebrew2Minus\",\"startAt\":0}",
       "{\"type\":\"autoNumber\",\"scheme\":\"hebrew2Minus\",\"startAt\":0}"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"x\",\"startAt\":4294967295}",
       "{\"type\":\"autoNumber\",\"scheme\":\"x\",\"startAt\":4294967295}"},
      {"[\"autoNumber\",\"romanUcParenR\",2]", "{\"type\":\"autoNumber\",\"scheme\":\"romanUcParenR\",\"startAt\":2}"},
      {"[\"autoNumber\",\"romanUcParenR\",2,true]",
       "{\"type\":\"autoNumber\",\"scheme\":\"romanUcParenR\",\"startAt\":2,\"restart\":true}"},
      {"[\"character\",\"-\"]", "{\"type\":\"character\",\"value\":\"-\"}"},
      {"[\"none\"]", "{\"type\":\"none\"}"},
  };
  for (const auto& c : cases) expect_reads_as<Bullet>(c.input, c.output);
}

TEST(ModelTextBullet, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"type\":\"character\"}", "missing field `value`"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"a\",\"startAt\":-1}", "invalid value"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"a\",\"startAt\":4294967296}", "invalid value"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"a\",\"startAt\":1.0}", "invalid type"},
      {"{\"type\":\"autoNumber\",\"scheme\":\"a\",\"startAt\":1,\"restart\":null}", "invalid type"},
      {"{\"type\":\"autoNumber\",\"startAt\":1}", "missing field `scheme`"},
      {"{\"type\":\"None\"}", "unknown variant `None`, expected one of `character`, `autoNumber`, `none`"},
      {"{\"type\":\"none\",\"type\":\"none\"}", "duplicate field `type`"},
      {"{\"type\":\"character\",\"value\":\"a\",\"value\":\"b\"}", "duplicate field `value`"},
      {"{\"type\":\"character\",\"value\":null}", "invalid type"},
      {"{\"type\":7}", "invalid"},  // a type from text, a value (index) when buffered
      {"{\"value\":\"a\"}", "missing field `type`"},
      {"[\"none\",1]", "invalid length"},
      {"[\"character\"]", "invalid length 0"},
      {"[\"autoNumber\",\"a\",1,true,1]", "invalid length"},
      {"\"none\"", "expected internally tagged enum Bullet"},
  };
  for (const auto& c : cases) expect_refused<Bullet>(c.input, c.message_part);
}

TEST(ModelTextBullet, StandaloneText) {
  auto ok = read_bullet_json("  {\"type\":\"none\"}\n");
  ASSERT_TRUE(ok.ok());
  EXPECT_TRUE(std::holds_alternative<BulletNone>(*ok));
  for (const char* bad : {"", "   ", "null", "{\"type\":\"none\"} x", "{\"type\":\"none\"}{\"type\":\"none\"}"}) {
    EXPECT_FALSE(read_bullet_json(bad).ok()) << bad;
  }
  std::string out;
  write_bullet(BulletAutoNumber{"alphaLcPeriod", 5, true}, out);
  EXPECT_EQ(out, "{\"type\":\"autoNumber\",\"scheme\":\"alphaLcPeriod\",\"startAt\":5,\"restart\":true}");
}

TEST(ModelTextLineSpacing, ReadsBothVariants) {
  const Written cases[] = {
      {"{\"type\":\"percent\",\"value\":1}", "{\"type\":\"percent\",\"value\":1.0}"},
      {"{\"value\":12,\"type\":\"points\"}", "{\"type\":\"points\",\"value\":12.0}"},
      {"[\"percent\",1.5]", "{\"type\":\"percent\",\"value\":1.5}"},
      {"{\"type\":\"points\",\"value\":-3.25e2,\"unit\":\"pt\"}", "{\"type\":\"points\",\"value\":-325.0}"},
  };
  for (const auto& c : cases) expect_reads_as<LineSpacing>(c.input, c.output);
  const Refused refused[] = {
      {"{\"type\":\"percent\"}", "missing field `value`"},
      {"{\"type\":\"percent\",\"value\":null}", "invalid type"},
      {"{\"type\":\"Percent\",\"value\":1}", "unknown variant `Percent`, expected `percent` or `points`"},
      {"{\"type\":\"points\",\"value\":\"12\"}", "invalid type"},
      {"[\"points\"]", "invalid length 0"},
  };
  for (const auto& c : refused) expect_refused<LineSpacing>(c.input, c.message_part);
}

TEST(ModelTextLineSpacing, MemberWriters) {
  std::string out;
  {
    json::Writer writer(out);
    writer.begin_object();
    write_line_spacing(writer, "lineSpacing", LineSpacing{LineSpacingPercent{0.9}});
    write_line_spacing(writer, "spaceBefore", std::nullopt);
    writer.end_object();
  }
  EXPECT_EQ(out, "{\"lineSpacing\":{\"type\":\"percent\",\"value\":0.9},\"spaceBefore\":null}");
}

TEST(ModelTextBulletStyle, FontColorAndSize) {
  const Written fonts[] = {
      {"{\"type\":\"followText\"}", "{\"type\":\"followText\"}"},
      {"{\"type\":\"followText\",\"value\":null}", "{\"type\":\"followText\"}"},
      {"{\"value\":null,\"type\":\"followText\"}", "{\"type\":\"followText\"}"},
      {"{\"value\":\"Calibri\",\"type\":\"typeface\"}", "{\"type\":\"typeface\",\"value\":\"Calibri\"}"},
      {"{\"type\":\"typeface\",\"value\":\"\"}", "{\"type\":\"typeface\",\"value\":\"\"}"},
      {"{\"type\":\"typeface\",\"value\":\"Calibri\",\"note\":[1,{\"x\":null}]}",
       "{\"type\":\"typeface\",\"value\":\"Calibri\"}"},
      {"[\"followText\",null]", "{\"type\":\"followText\"}"},
  };
  for (const auto& c : fonts) expect_reads_as<BulletFont>(c.input, c.output);
  const Written colors[] = {
      {"{\"type\":\"color\",\"value\":{}}", "{\"type\":\"color\",\"value\":{}}"},
      {"{\"value\":{\"alpha\":1,\"rgb\":\"FF0000\"},\"type\":\"color\"}",
       "{\"type\":\"color\",\"value\":{\"rgb\":\"FF0000\",\"alpha\":1.0}}"},
  };
  for (const auto& c : colors) expect_reads_as<BulletColor>(c.input, c.output);
  const Written sizes[] = {
      {"{\"type\":\"percent\",\"value\":1}", "{\"type\":\"percent\",\"value\":1.0}"},
      {"[\"points\",12.5]", "{\"type\":\"points\",\"value\":12.5}"},
      {"{\"value\":14,\"type\":\"points\"}", "{\"type\":\"points\",\"value\":14.0}"},
  };
  for (const auto& c : sizes) expect_reads_as<BulletSize>(c.input, c.output);
}

TEST(ModelTextBulletStyle, RefusesWrongForms) {
  const Refused fonts[] = {
      {"{\"type\":\"followText\",\"value\":1}", "invalid type"},
      {"{\"type\":\"followText\",\"value\":{}}", "invalid type"},
      {"{\"type\":\"typeface\"}", "missing field `value`"},
      {"{\"type\":\"typeface\",\"type\":\"typeface\",\"value\":\"Calibri\"}", "duplicate field `type`"},
      {"{\"type\":\"typeface\",\"value\":null}", "invalid type"},
      {"{}", "missing field `type`"},
      {"[\"followText\"]", "invalid length 1"},
      {"\"followText\"", "expected adjacently tagged enum BulletFont"},
  };
  for (const auto& c : fonts) expect_refused<BulletFont>(c.input, c.message_part);
  const Refused sizes[] = {
      {"{\"type\":\"percent\",\"value\":1,\"value\":1}", "duplicate field `value`"},
      {"{\"value\":1.5}", "missing field `type`"},
      {"{\"type\":\"Percent\",\"value\":1}", "unknown variant `Percent`, expected one of `followText`, `percent`, "
                                               "`points`"},
      {"{\"type\":\"points\",\"value\":\"12\"}", "invalid type"},
      {"[\"points\",12,0]", ""},
      {"true", "expected adjacently tagged enum BulletSize"},
  };
  for (const auto& c : sizes) expect_refused<BulletSize>(c.input, c.message_part);
  expect_refused<BulletColor>("{\"type\":\"color\",\"value\":null}", "expected struct ColorValue");
  auto absent = json::from_text<std::optional<BulletSize>>("null");
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->has_value());
}

}  // namespace
}  // namespace vmq::pptx

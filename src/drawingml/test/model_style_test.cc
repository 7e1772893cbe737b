#include "drawingml/model/style_reference_json.h"
#include "drawingml/test/model_json_support.h"
#include "json/describe.h"

namespace vmq::drawingml {
namespace {

using model_test::expect_reads_as;
using model_test::expect_refused;
using model_test::Refused;
using model_test::Written;

TEST(ModelStyleReference, ReadsAndWrites) {
  const Written cases[] = {
      {"{\"index\":1}", "{\"index\":1}"},
      {"{\"index\":3,\"color\":null}", "{\"index\":3}"},
      {"{\"index\":4294967295}", "{\"index\":4294967295}"},
      {"{\"index\":0}", "{\"index\":0}"},
      {"[2,{\"rgb\":\"FF0000\"}]", "{\"index\":2,\"color\":{\"rgb\":\"FF0000\"}}"},
      {"[2,null]", "{\"index\":2}"},
      {"{\"index\":1,\"idx\":5}", "{\"index\":1}"},
      {"{\"color\":{\"themeColor\":\"accent2\"},\"index\":2}", "{\"index\":2,\"color\":{\"themeColor\":\"accent2\"}}"},
  };
  for (const auto& c : cases) expect_reads_as<StyleReference>(c.input, c.output);
}

TEST(ModelStyleReference, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"color\":{\"themeColor\":\"accent1\"}}", "missing field `index`"},
      {"{\"index\":null}", "invalid type"},
      {"{\"index\":-1}", "invalid value"},
      {"{\"index\":4294967296}", "invalid value"},
      {"{\"index\":1.0}", "invalid type"},
      {"{\"index\":1e2}", "invalid type"},
      {"{\"index\":\"1\"}", "invalid type"},
      {"[2]", "invalid length 1, expected struct StyleReference with 2 elements"},
      {"[2,null,null]", ""},
      {"{\"index\":1,\"index\":2}", "duplicate field `index`"},
      {"1", "expected struct StyleReference"},
  };
  for (const auto& c : cases) expect_refused<StyleReference>(c.input, c.message_part);
  auto none = json::from_text<std::optional<StyleReference>>("null");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST(ModelShapeStyle, WritesSetValuesAndTrueFlagsOnly) {
  const Written cases[] = {
      {"{}", "{}"},
      {"{\"fillDisabled\":false,\"lineDisabled\":false}", "{}"},
      {"{\"lineDisabled\":true}", "{\"lineDisabled\":true}"},
      {"{\"line\":{\"index\":2},\"fontColor\":{\"themeColor\":\"dk1\"}}",
       "{\"fontColor\":{\"themeColor\":\"dk1\"},\"line\":{\"index\":2}}"},
      {"[null,{\"index\":1},null]", "{\"fill\":{\"index\":1}}"},
      {"[null,null,null,true]", "{\"fillDisabled\":true}"},
      {"[{},[1,null],[2,{}],true,true]",
       "{\"fontColor\":{},\"fill\":{\"index\":1},\"line\":{\"index\":2,\"color\":{}},\"fillDisabled\":true,"
       "\"lineDisabled\":true}"},
      {"{\"effect\":{\"index\":3},\"fill\":null}", "{}"},
  };
  for (const auto& c : cases) expect_reads_as<ShapeStyle>(c.input, c.output);
}

TEST(ModelShapeStyle, RefusesWrongForms) {
  const Refused cases[] = {
      {"{\"fillDisabled\":null}", "invalid type"},
      {"{\"lineDisabled\":\"true\"}", "invalid type"},
      {"{\"fill\":{\"color\":{\"rgb\":\"000000\"}}}", "missing field `index`"},
      {"[null,{\"index\":1}]", "invalid length 2, expected struct ShapeStyle with 5 elements"},
      {"[null,null,null,false,false,null]", ""},
      {"{\"fill\":null,\"fill\":null}", "duplicate field `fill`"},
      {"\"style\"", "expected struct ShapeStyle"},
  };
  for (const auto& c : cases) expect_refused<ShapeStyle>(c.input, c.message_part);
}

TEST(ModelShapeStyle, MemberWritersWriteTheirKeys) {
  std::string out;
  write_style_reference("backgroundReference", StyleReference{1001, ColorValue{}}, out);
  EXPECT_EQ(out, "\"backgroundReference\":{\"index\":1001,\"color\":{}}");
  out.clear();
  ShapeStyle style;
  style.fill = StyleReference{1, std::nullopt};
  write_shape_style(style, out);
  EXPECT_EQ(out, "\"style\":{\"fill\":{\"index\":1}}");
}

}  // namespace
}  // namespace vmq::drawingml

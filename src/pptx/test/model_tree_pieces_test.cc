// Small records of the shape tree: placeholder text, transform, geometry
// paths and commands, adjust values, picture fills, the frame type probe,
// and the nesting limit of group trees.
#include <gtest/gtest.h>

#include <string>

#include "json/codec.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/graphic/type_probe.h"
#include "pptx/model/picture/picture_fill_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/test/model_tree_builders.h"

namespace vmq::pptx {
namespace {

struct Case {
  std::string input;
  std::string result;  // the written form, or the error text
};

template <typename T>
std::string reread_value(const std::string& text) {
  // Nested records are read from a buffered value, as inside a node.
  auto value = json::from_text<json::Value>(text);
  if (!value.ok()) return value.error().text();
  auto record = json::from_value<T>(*value);
  if (!record.ok()) return record.error().text();
  return json::to_json(*record);
}

TEST(ModelTreePieces, PlaceholderText) {
  const std::string all_null = R"({"placeholderType":null,"index":null,"orientation":null,"size":null})";
  const Case cases[] = {
      {"{}", all_null},
      {R"( {"placeholderType":"title","type":"x"} )", R"({"placeholderType":"title","index":null,"orientation":null,"size":null})"},
      {R"(["title",1,null,null])", R"({"placeholderType":"title","index":1,"orientation":null,"size":null})"},
      {"[null,null,null,null]", all_null},
      {R"({"index":4294967295})", R"({"placeholderType":null,"index":4294967295,"orientation":null,"size":null})"},
      {"null", "invalid type: null, expected struct Placeholder at line 1 column 4"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {R"({"index":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 11"},
      {R"({"index":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 19"},
      {R"({"index":2.0})", "invalid type: floating point `2.0`, expected u32 at line 1 column 12"},
      {R"({"size":"a","size":"b"})", "duplicate field `size` at line 1 column 18"},
      {R"([null,null,null])", "invalid length 3, expected struct Placeholder with 4 elements at line 1 column 16"},
      {R"([null,null,null,null,null])", "trailing characters at line 1 column 22"},
      {R"({} {})", "trailing characters at line 1 column 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto placeholder = read_placeholder_json(c.input);
    std::string result;
    if (placeholder.ok()) {
      write_placeholder(*placeholder, result);
    } else {
      result = placeholder.error().text();
    }
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(reread_value<Placeholder>("[null,null,null,null,null]"), "invalid length 5, expected 4 elements in sequence");
}

TEST(ModelTreePieces, HeaderAndTransform) {
  const std::string t = R"("transform":[1,2,3,4,90,true,false,null,null,null,null])";
  const Case cases[] = {
      {R"({"id":1,"name":"n","hidden":false,"extra":[],)" + t + "}",
       R"({"id":1,"name":"n","description":null,"hidden":false,"placeholder":null,"transform":{"x":1,"y":2,"width":3,"height":4,"rotationDeg":90.0,"flipH":true,"flipV":false,"childX":null,"childY":null,"childWidth":null,"childHeight":null}})"},
      {R"({"id":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"id":1.0})", "invalid type: floating point `1.0`, expected u32"},
      {R"({"id":1,"name":"n","hidden":false})", "missing field `transform`"},
      {R"({"name":"n","hidden":false})", "missing field `id`"},
      {R"({"id":1,"name":"n","hidden":false,"transform":null})", "invalid type: null, expected struct ShapeTransform"},
      {R"({"id":1,"name":"n","hidden":false,"transform":[1,2,3,4,0,true,false,null,null,null]})",
       "invalid length 10, expected struct ShapeTransform with 11 elements"},
      {R"({"id":1,"name":"n","hidden":false,"transform":{"x":1.5}})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"id":1,"name":"n","hidden":false,"transform":{"x":1,"y":2,"width":3,"height":4,"rotationDeg":0,"flipH":true}})",
       "missing field `flipV`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_value<ShapeHeader>(c.input), c.result);
  }
}

TEST(ModelTreePieces, PathsAndCommands) {
  const Case cases[] = {
      {R"({"commands":[]})", R"({"commands":[]})"},
      {R"({"commands":[],"noFill":false})", R"({"commands":[]})"},
      {"[[]]", R"({"commands":[]})"},
      {R"([[["line",10,20]],true])", R"({"commands":[{"type":"line","x":10.0,"y":20.0}],"noFill":true})"},
      {R"({"commands":[{"x":1,"y":2,"type":"line","z":3},{"type":"close","x":5},{"type":1,"x":0,"y":0.5}]})",
       R"({"commands":[{"type":"line","x":1.0,"y":2.0},{"type":"close"},{"type":"line","x":0.0,"y":0.5}]})"},
      {R"({"commands":[{"type":"quad","cpx":0.5,"cpy":0,"x":1,"y":1}],"noStroke":true})",
       R"({"commands":[{"type":"quad","cpx":0.5,"cpy":0.0,"x":1.0,"y":1.0}],"noStroke":true})"},
      {R"({"commands":[],"noFill":null})", "invalid type: null, expected a boolean"},
      {R"({"noFill":true})", "missing field `commands`"},
      {"[]", "invalid length 0, expected struct CustomGeometryPath with 3 elements"},
      {"[[],false,false,1]", "invalid length 4, expected 3 elements in sequence"},
      {"5", "invalid type: integer `5`, expected struct CustomGeometryPath"},
      {R"({"commands":[{"type":"move","x":1}]})", "missing field `y`"},
      {R"({"commands":[{"type":"Move","x":0,"y":0}]})",
       "unknown variant `Move`, expected one of `move`, `line`, `quad`, `cubic`, `close`"},
      {R"({"commands":[{"type":"cubic","cp1x":0,"cp1y":0,"cp2x":1,"cp2y":1,"x":1,"y":"1"}]})",
       "invalid type: string \"1\", expected f64"},
      {R"({"commands":[{"type":4}]})", R"({"commands":[{"type":"close"}]})"},
      {R"({"commands":[["quad",1,2]]})", "invalid length 2, expected struct variant GeometryPathCommand::Quad with 4 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_value<CustomGeometryPath>(c.input), c.result);
  }
}

TEST(ModelTreePieces, AdjustValuesText) {
  const Case cases[] = {
      {R"({"adj2":0.5,"adj1":0.25,"adj10":1})", R"({"adj1":0.25,"adj10":1.0,"adj2":0.5})"},
      {R"({"adj":1,"adj":2})", R"({"adj":2.0})"},
      {"{}", "{}"},
      {R"({"adj":"2"})", "invalid type: string \"2\", expected f64 at line 1 column 10"},
      {"null", "invalid type: null, expected a map at line 1 column 4"},
      {"{} {}", "trailing characters at line 1 column 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto values = read_adjust_values_json(c.input);
    std::string result;
    if (values.ok()) {
      write_adjust_values(*values, result);
    } else {
      result = values.error().text();
    }
    EXPECT_EQ(result, c.result);
  }
}

TEST(ModelTreePieces, PictureFills) {
  const Case cases[] = {
      {R"({"relationshipId":"rId1","mediaPartPath":"ppt/media/a.png"})",
       R"({"relationshipId":"rId1","mediaPartPath":"ppt/media/a.png"})"},
      {R"({"crop":{"left":0,"top":0,"right":0,"bottom":0},"relationshipId":null,"tile":null,"stretch":{}})", "{}"},
      {R"({"fillRect":{"left":0,"top":0,"right":0,"bottom":5000}})",
       R"({"fillRect":{"left":0,"top":0,"right":0,"bottom":5000}})"},
      {R"({"tile":{"scaleX":1,"scaleY":1}})", R"({"tile":{"scaleX":1.0,"scaleY":1.0}})"},
      {R"(["rId1","p"])", R"({"relationshipId":"rId1","mediaPartPath":"p"})"},
      {"[]", "{}"},
      {"[null,null,[0,0,0,0],[0,0,0,0],null,1]", "invalid length 6, expected 5 elements in sequence"},
      {R"({"crop":null})", "invalid type: null, expected struct PictureCrop"},
      {R"({"crop":{"top":0,"right":0,"bottom":0}})", "missing field `left`"},
      {R"({"crop":[0,0,0,0],"crop":[0,0,0,0]})", "duplicate field `crop`"},
      {R"({"tile":{"scaleX":1}})", "missing field `scaleY`"},
      {R"({"tile":[1]})", "invalid length 1, expected struct PictureTile with 2 elements"},
      {"true", "invalid type: boolean `true`, expected struct PictureFill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_value<PictureFill>(c.input), c.result);
  }
  // From bytes, an over-long array is "trailing characters".
  auto from_bytes = json::from_bytes<PictureFill>("[null,null,[0,0,0,0],[0,0,0,0],null,1]");
  EXPECT_EQ(from_bytes.error().text(), "trailing characters at line 1 column 37");
}

TEST(ModelTreePieces, FrameTypeProbe) {
  const Case cases[] = {
      {R"({"type":"table","grid":[],"rows":[]})", "table"},
      {R"({"rows":[],"grid":[],"type":"table"})", "table"},
      {R"({"type":"Table"})", "Table"},
      {"[\"table\"]", "table"},
      {"{\"type\":\"table\"} \n", "table"},
      {"[]", "invalid length 0, expected struct Tag with 1 element at line 1 column 2"},
      {R"(["table",1])", "trailing characters at line 1 column 10"},
      {R"({"kind":"table"})", "missing field `type` at line 1 column 16"},
      {R"({"type":null})", "invalid type: null, expected a string at line 1 column 12"},
      {R"({"type":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"({"type":"table","type":"table"})", "duplicate field `type` at line 1 column 22"},
      {R"({"type":"table","rows":[1,})", "expected value at line 1 column 27"},
      {R"({"type":"table"},)", "trailing characters at line 1 column 17"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto tag = probe_graphic_frame_type(c.input);
    EXPECT_EQ(tag.ok() ? tag->type : tag.error().text(), c.result);
  }
}

// Builds a chain of `depth` nested groups holding one shape with text.
std::vector<ShapeNode> nested_groups(int depth) {
  std::vector<ShapeNode> nodes = {testing::make_preset_shape(1)};
  for (int i = 0; i < depth; ++i) {
    nodes = {testing::make_group(static_cast<uint32_t>(i + 2), std::move(nodes))};
  }
  return nodes;
}

TEST(ModelTreePieces, GroupTreesUpToTheLimitReadBackAndDeeperTextsFailCleanly) {
  std::vector<ShapeNode> deepest = nested_groups(kMaxGroupNesting);
  EXPECT_EQ(group_nesting(deepest), kMaxGroupNesting);
  std::string text;
  write_shape_nodes(deepest, text);
  auto back = read_shape_nodes_json_bytes(text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, deepest);

  // A hostile text nested far past the limit fails with the reader's
  // recursion error and does not exhaust the stack.
  std::string hostile;
  for (int i = 0; i < 100000; ++i) hostile += R"([{"kind":"group","children":)";
  auto refused = read_shape_nodes_json_bytes(hostile);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "recursion limit exceeded");
}

}  // namespace
}  // namespace vmq::pptx

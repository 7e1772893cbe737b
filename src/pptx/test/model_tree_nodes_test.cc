// Shape-tree nodes: whole-tree round trips, the written form of each kind,
// tag rules, and the errors a broken node reports.
#include <gtest/gtest.h>

#include <string>

#include "json/codec.h"
#include "pptx/model/text/text_body_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/test/model_tree_builders.h"

namespace vmq::pptx {
namespace {

std::string write_nodes(const std::vector<ShapeNode>& nodes) {
  std::string out;
  write_shape_nodes(nodes, out);
  return out;
}

// The error text of reading `text` as a node list, or "ok".
std::string read_error(const std::string& text) {
  auto nodes = read_shape_nodes_json_bytes(text);
  return nodes.ok() ? "ok" : nodes.error().text();
}

const char* const kHeader =
    R"("id":1,"name":"n","description":null,"hidden":false,"placeholder":null,)"
    R"("transform":{"x":0,"y":0,"width":10,"height":20,"rotationDeg":0.0,"flipH":false,"flipV":false,)"
    R"("childX":null,"childY":null,"childWidth":null,"childHeight":null})";

std::string node(const std::string& kind_and_members) {
  return "[{" + kind_and_members + "," + kHeader + "}]";
}

TEST(ModelTreeNodes, WholeSlideTreeRoundTripsByteForByte) {
  const std::vector<ShapeNode> tree = testing::make_slide_tree();
  const std::string text = write_nodes(tree);
  auto read = read_shape_nodes_json_bytes(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(*read, tree);
  EXPECT_EQ(write_nodes(*read), text);
  EXPECT_EQ(group_nesting(tree), 2);
  // Adjust values follow the byte order of their names.
  EXPECT_NE(text.find(R"("adjustValues":{"adj1":1.0,"adj10":0.5,"adj2":0.25})"), std::string::npos);
  // A chart without a resolved part still writes its partPath as null.
  EXPECT_NE(text.find(R"("data":{"type":"chart","relationshipId":"rId4","partPath":null})"), std::string::npos);
  EXPECT_NE(text.find(R"("data":{"type":"unknown","uri":null}})"), std::string::npos);
}

TEST(ModelTreeNodes, MinimalNodesAreWrittenWithTheirFixedMembers) {
  struct Case {
    const char* members;  // beside the header, as read
    const char* written;  // the whole node as written back
  };
  const std::string header = kHeader;
  const Case cases[] = {
      {R"("kind":"shape","geometry":"rect")",
       R"({"kind":"shape",HEADER,"geometry":"rect","adjustValues":{},"fill":null,"outline":null,"text":null})"},
      {R"("kind":"shape","geometry":"rect","hasPresetGeometry":true,"paths":[],"style":null,"fill":null,"Geometry":1)",
       R"({"kind":"shape",HEADER,"geometry":"rect","adjustValues":{},"fill":null,"outline":null,"text":null})"},
      {R"("geometry":"custom","hasPresetGeometry":false,"adjustValues":{"adj":1},"kind":"shape")",
       R"({"kind":"shape",HEADER,"geometry":"custom","hasPresetGeometry":false,"adjustValues":{"adj":1.0},"fill":null,"outline":null,"text":null})"},
      {R"("kind":"picture","crop":{"left":0,"top":0,"right":0,"bottom":0})",
       R"({"kind":"picture",HEADER,"relationshipId":null,"mediaPartPath":null,"crop":{"left":0,"top":0,"right":0,"bottom":0},"fill":null,"outline":null})"},
      {R"("kind":"picture","crop":[10,20,30,40],"geometry":"ellipse","effects":[],"shapeEffects":null,"style":null,"kind2":[1,{}])",
       R"({"kind":"picture",HEADER,"relationshipId":null,"mediaPartPath":null,"crop":{"left":10,"top":20,"right":30,"bottom":40},"geometry":"ellipse","fill":null,"outline":null})"},
      {R"("kind":"picture","crop":{"top":1,"left":2,"bottom":3,"right":4,"x":null},"geometry":"rect")",
       R"({"kind":"picture",HEADER,"relationshipId":null,"mediaPartPath":null,"crop":{"left":2,"top":1,"right":4,"bottom":3},"fill":null,"outline":null})"},
      {R"("kind":"group","children":[],"title":"x")", R"({"kind":"group",HEADER,"children":[]})"},
      {R"("kind":"graphicFrame","data":{"type":"table"})",
       R"({"kind":"graphicFrame",HEADER,"data":{"type":"table","rows":[]}})"},
      {R"("kind":"graphicFrame","data":{"type":"diagram","relationshipIds":[]})",
       R"({"kind":"graphicFrame",HEADER,"data":{"type":"diagram","relationshipIds":[]}})"},
      {R"("kind":"graphicFrame","data":{"name":"x","type":"chart","relationshipId":"rId1"})",
       R"({"kind":"graphicFrame",HEADER,"data":{"type":"chart","relationshipId":"rId1","partPath":null}})"},
      {R"("kind":"graphicFrame","data":["unknown","urn:x"])",
       R"({"kind":"graphicFrame",HEADER,"data":{"type":"unknown","uri":"urn:x"}})"},
      {R"("kind":"graphicFrame","data":{"type":3,"uri":null})",
       R"({"kind":"graphicFrame",HEADER,"data":{"type":"unknown","uri":null}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    auto nodes = read_shape_nodes_json_bytes(node(c.members));
    ASSERT_TRUE(nodes.ok()) << nodes.error().text();
    std::string expected = std::string("[") + c.written + "]";
    expected.replace(expected.find("HEADER"), 6, header);
    EXPECT_EQ(write_nodes(*nodes), expected);
  }
}

TEST(ModelTreeNodes, ReadingErrors) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string crop = R"("crop":{"left":0,"top":0,"right":0,"bottom":0})";
  const Case cases[] = {
      {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
      {"null", "invalid type: null, expected a sequence at line 1 column 4"},
      {R"([{"geometry":"rect"}])", "missing field `kind` at line 1 column 20"},
      {R"([{"kind":"shape","kind":"shape"}])", "duplicate field `kind` at line 1 column 23"},
      {R"([{"kind":"Shape"}])", "unknown variant `Shape`, expected one of `shape`, `picture`, `graphicFrame`, `group` at line 1 column 16"},
      {R"([{"kind":0}])", "invalid type: integer `0`, expected variant identifier at line 1 column 10"},
      {R"([7])", "invalid type: integer `7`, expected internally tagged enum ShapeNode at line 1 column 2"},
      {R"([["shape","rect"]])", "invalid type: sequence, expected struct Shape at line 1 column 18"},
      {node(R"("kind":"shape")"), "missing field `geometry`"},
      {R"([{"kind":"shape","id":1}])", "missing field `geometry` at line 1 column 25"},
      {node(R"("kind":"shape","geometry":null)"), "invalid type: null, expected a string"},
      {node(R"("kind":"shape","geometry":"rect","hasPresetGeometry":null)"), "invalid type: null, expected a boolean"},
      {node(R"("kind":"shape","geometry":"rect","paths":null)"), "invalid type: null, expected a sequence"},
      {node(R"("kind":"shape","geometry":"rect","adjustValues":{"adj":null})"), "invalid type: null, expected f64"},
      {node(R"("kind":"shape","geometry":"rect","adjustValues":[])"), "invalid type: sequence, expected a map"},
      {node(R"("kind":"shape","geometry":"rect","fill":null,"fill":null)"), "duplicate field `fill`"},
      {node(R"("kind":"picture")"), "missing field `crop`"},
      {node(R"("kind":"picture","crop":null)"), "invalid type: null, expected struct PictureCrop"},
      {node(R"("kind":"picture","crop":{"top":1})"), "missing field `left`"},
      {node(R"("kind":"picture","crop":[1,2,3])"), "invalid length 3, expected struct PictureCrop with 4 elements"},
      {node(R"("kind":"picture","crop":[1,2,3,4,5])"), "invalid length 5, expected 4 elements in sequence"},
      {node(R"("kind":"picture","crop":[1.5,2,3,4])"), "invalid type: floating point `1.5`, expected i32"},
      {node(R"("kind":"picture","crop":[2147483648,2,3,4])"), "invalid value: integer `2147483648`, expected i32"},
      {node(R"("kind":"picture","crop":[-0,2,3,4])"), "invalid type: floating point `-0.0`, expected i32"},
      {node(R"("kind":"picture","relationshipId":null,"relationshipId":"r",)" + crop), "duplicate field `relationshipId`"},
      {node(R"("kind":"picture","effects":null,)" + crop), "invalid type: null, expected a sequence"},
      {node(R"("kind":"group")"), "missing field `children`"},
      {node(R"("kind":"group","children":null)"), "invalid type: null, expected a sequence"},
      {node(R"("kind":"group","children":[{"id":1}])"), "missing field `kind`"},
      {node(R"("kind":"group","children":[{"kind":"chart"}])"),
       "unknown variant `chart`, expected one of `shape`, `picture`, `graphicFrame`, `group`"},
      {node(R"("kind":"group","children":[{"kind":4}])"), "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {node(R"("kind":"group","children":[{"kind":1.0}])"), "invalid type: floating point `1.0`, expected variant identifier"},
      {node(R"("kind":"group","children":[{"kind":3,"children":[{"kind":"group","children":[{"kind":"x"}]}]}])"),
       "unknown variant `x`, expected one of `shape`, `picture`, `graphicFrame`, `group`"},
      {R"([{"kind":"group","name":"g","children":[{"kind":"nope"}]}])",
       "unknown variant `nope`, expected one of `shape`, `picture`, `graphicFrame`, `group`"},
      {node(R"("kind":"graphicFrame")"), "missing field `data`"},
      {node(R"("kind":"graphicFrame","data":null)"), "invalid type: null, expected internally tagged enum GraphicFrameData"},
      {node(R"("kind":"graphicFrame","data":{"type":"video"})"),
       "unknown variant `video`, expected one of `table`, `chart`, `diagram`, `unknown`"},
      {node(R"("kind":"graphicFrame","data":{"type":4})"), "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {node(R"("kind":"graphicFrame","data":{"type":"chart"})"), "missing field `relationshipId`"},
      {node(R"("kind":"graphicFrame","data":["chart","rId1"])"),
       "invalid length 1, expected struct variant GraphicFrameData::Chart with 2 elements"},
      {node(R"("kind":"graphicFrame","data":["diagram"])"),
       "invalid length 0, expected struct variant GraphicFrameData::Diagram with 2 elements"},
      {node(R"("kind":"graphicFrame","data":["unknown",null,null,1])"), "invalid length 3, expected 2 elements in sequence"},
      {node(R"("kind":"graphicFrame","data":{"type":"chart","relationshipId":"a","relationshipId":"b"})"),
       "duplicate field `relationshipId`"},
      {node(R"("kind":"graphicFrame","data":{"type":"chart","relationshipId":"a"},"data":1)"), "duplicate field `data`"},
      {R"([{"kind":"group","children":[],"id":1,"name":"n","hidden":false}])", "missing field `transform`"},
      // A broken child is reported before the header's missing id.
      {R"([{"kind":"group","children":[{"kind":9}]}])",
       "invalid value: integer `9`, expected variant index 0 <= i < 4"},
      {node(R"("kind":"shape","geometry":"rect","paths":[{"commands":[{"type":5}]}])"),
       "invalid value: integer `5`, expected variant index 0 <= i < 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error = read_error(c.text);
    if (c.error.find(" at line ") == std::string::npos) {
      // Errors of the buffered step get the list's position; the list's
      // closing bracket is taken first, so that is the end of the text.
      EXPECT_EQ(error, c.error + " at line 1 column " + std::to_string(c.text.size()));
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(ModelTreeNodes, KindsByIndexOnlyInsideGroups) {
  auto nodes = read_shape_nodes_json_bytes(node(
      R"("kind":"group","children":[{"kind":3,"children":[],)" + std::string(kHeader) +
      R"(},{"kind":1,"crop":[0,0,0,0],)" + kHeader + R"(},{"kind":0,"geometry":"rect",)" + kHeader + "}]"));
  ASSERT_TRUE(nodes.ok()) << nodes.error().text();
  const auto& group = std::get<GroupShape>((*nodes)[0]);
  ASSERT_EQ(group.children.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<GroupShape>(group.children[0]));
  EXPECT_TRUE(std::holds_alternative<Picture>(group.children[1]));
  EXPECT_TRUE(std::holds_alternative<Shape>(group.children[2]));
  EXPECT_NE(write_nodes(*nodes).find(R"("children":[{"kind":"group")"), std::string::npos);
}

TEST(ModelTreeNodes, GraphicFrameDataText) {
  struct Case {
    const char* text;
    const char* result;  // written back, or the error text
  };
  const Case cases[] = {
      {R"( {"relationshipId":"rId1","type":"chart"} )", R"({"type":"chart","relationshipId":"rId1","partPath":null})"},
      {R"({"type":"diagram","relationshipIds":["a"],"drawingPartPath":"ppt/d.xml"})",
       R"({"type":"diagram","relationshipIds":["a"],"drawingPartPath":"ppt/d.xml"})"},
      {R"({"type":"table","grid":[],"properties":{},"rows":[]})", R"({"type":"table","rows":[]})"},
      {R"({"type":1,"relationshipId":"a"})", "invalid type: integer `1`, expected variant identifier at line 1 column 9"},
      {R"({"relationshipId":"a"})", "missing field `type` at line 1 column 22"},
      {R"({"type":"chart","relationshipId":"a"} {})", "trailing characters at line 1 column 39"},
      {R"({"type":"chart"})", "missing field `relationshipId`"},
      {R"("chart")", "invalid type: string \"chart\", expected internally tagged enum GraphicFrameData at line 1 column 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto data = read_graphic_frame_data_json(c.text);
    if (!data.ok()) {
      EXPECT_EQ(data.error().text(), c.result);
      continue;
    }
    std::string out;
    write_graphic_frame_data(*data, out);
    EXPECT_EQ(out, c.result);
  }
}

TEST(ModelTreeNodes, UnknownFramePictureIsThePictureWithoutKind) {
  UnknownGraphic ole;
  ole.uri = "urn:ole";
  ole.picture = testing::make_picture(9);
  std::string frame_text;
  write_graphic_frame_data(GraphicFrameData{ole}, frame_text);
  std::string node_text;
  write_shape_node(ShapeNode{*ole.picture}, node_text);
  const std::string picture_object = "{" + node_text.substr(std::string(R"({"kind":"picture",)").size());
  EXPECT_EQ(frame_text, R"({"type":"unknown","uri":"urn:ole","picture":)" + picture_object + "}");
  auto back = read_graphic_frame_data_json(frame_text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(std::get<UnknownGraphic>(*back), ole);
}

}  // namespace
}  // namespace vmq::pptx

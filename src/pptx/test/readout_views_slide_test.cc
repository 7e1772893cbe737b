// Slide and comment views, the text style form, and a transform inside an
// answer value: keys in their order, what is left out and what is null.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "json/sorted_value.h"
#include "pptx/model/views/readout_views_json.h"
#include "pptx/model/views/text_style_json.h"
#include "pptx/model/views/transform_value.h"

namespace vmq::pptx {
namespace {

ShapeRecord leaf(std::string id) {
  ShapeRecord shape;
  shape.id = std::move(id);
  shape.geometry = "rect";
  return shape;
}

TEST(SlideView, NotesOnlyWhenNotEmptyBetweenNameAndShapes) {
  SlideRecord slide;
  slide.id = "slide:1";
  std::string out;
  write_slide_view_json(slide, out);
  EXPECT_EQ(out, R"({"id":"slide:1","sourcePartPath":null,"layoutPartPath":null,"name":null,"shapes":[]})");

  slide.sourcePartPath = "ppt/slides/slide1.xml";
  slide.layoutPartPath = "ppt/slideLayouts/slideLayout2.xml";
  slide.name = "Intro \"1\"";
  slide.notes = "a";
  slide.shapes = {leaf("x")};
  out.clear();
  write_slide_view_json(slide, out);
  std::string shape;
  write_shape_view_json(slide.shapes[0], shape);
  EXPECT_EQ(out, R"({"id":"slide:1","sourcePartPath":"ppt/slides/slide1.xml",)"
                 R"("layoutPartPath":"ppt/slideLayouts/slideLayout2.xml","name":"Intro \"1\"","notes":"a",)"
                 R"("shapes":[)" + shape + "]}");
}

TEST(CommentView, KeysInOrderParentNullResolvedLast) {
  CommentRow comment{"c1", "slide:1", "Ann", "A", "line\nbreak", std::nullopt, -5, 7, std::nullopt, false};
  std::string out;
  write_comment_view_json(comment, out);
  EXPECT_EQ(out, R"({"id":"c1","slideId":"slide:1","author":"Ann","initials":"A","text":"line\nbreak",)"
                 R"("created":null,"xEmu":-5,"yEmu":7,"parentId":null,"resolved":false})");
  comment.created = "2024-01-02T03:04:05Z";
  comment.parentId = "c0";
  comment.resolved = true;
  out.clear();
  write_comment_view_json(comment, out);
  EXPECT_EQ(out, R"({"id":"c1","slideId":"slide:1","author":"Ann","initials":"A","text":"line\nbreak",)"
                 R"("created":"2024-01-02T03:04:05Z","xEmu":-5,"yEmu":7,"parentId":"c0","resolved":true})");
}

TEST(TextStyleForm, SixAlwaysThreeWhenSet) {
  TextStyle style;
  style.bold = true;
  std::string out;
  write_text_style_json(style, out);
  EXPECT_EQ(out, R"({"bold":true,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null})");
  style.caps = TextCaps::Small;
  style.font_size_pt = 12;
  style.baseline_pct = std::numeric_limits<double>::infinity();
  out.clear();
  write_text_style_json(style, out);
  EXPECT_EQ(out, R"({"bold":true,"italic":null,"fontSizePt":12.0,"color":null,"fontFamily":null,"underline":null,)"
                 R"("baselinePct":null,"caps":"small"})");
}

TEST(TextStyleForm, ReadingTheRequestRules) {
  auto read = [](const std::string& text) {
    auto value = json::from_bytes<json::Value>(text);
    auto style = read_text_style(*value);
    return style.ok() ? "ok: " + json::to_json(*style) : style.error().text();
  };
  const std::string plain = R"(null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null)";
  EXPECT_EQ(read(R"({"caps":"small","Caps":1})"), R"(ok: {"bold":null,"italic":)" + plain + R"(,"caps":"small"})");
  EXPECT_EQ(read(R"({"caps":{"all":null}})"), R"(ok: {"bold":null,"italic":)" + plain + R"(,"caps":"all"})");
  EXPECT_EQ(read(R"({"caps":null})"), R"(ok: {"bold":null,"italic":)" + plain + "}");
  EXPECT_EQ(read(R"({"caps":"Small"})"), "unknown variant `Small`, expected one of `none`, `small`, `all`");
  EXPECT_EQ(read(R"({"caps":1})"), "invalid type: integer `1`, expected string or map");
  EXPECT_EQ(read("[true]"), "invalid length 1, expected struct TextStyle with 9 elements");
  EXPECT_EQ(read("[true,null,14,\"FF0000\",null,null]"),
            R"(ok: {"bold":true,"italic":null,"fontSizePt":14.0,"color":"FF0000","fontFamily":null,"underline":null})");
  EXPECT_EQ(read("[null,null,null,null,null,null,null,null,null,null]"),
            "invalid length 10, expected 9 elements in sequence");
  EXPECT_EQ(read("[null,null,null,null,null,null,1,2,\"none\"]"),
            R"(ok: {"bold":null,"italic":)" + plain + R"(,"spacingPt":1.0,"baselinePct":2.0,"caps":"none"})");
}

TEST(TransformValue, SortedKeysChildOffsetsNullWhenAbsent) {
  json::SortedValue answer = json::SortedValue::object();
  ShapeTransform t;
  t.x = 1;
  t.y = -2;
  t.width = 3;
  t.height = 4;
  transform_to_json(answer, t);
  EXPECT_EQ(json::sorted_value_json(answer),
            R"({"transform":{"childHeight":null,"childWidth":null,"childX":null,"childY":null,"flipH":false,)"
            R"("flipV":false,"height":4,"rotationDeg":0.0,"width":3,"x":1,"y":-2}})");
  t.child_x = 5;
  t.child_y = 6;
  t.child_width = 7;
  t.child_height = 8;
  t.rotation_deg = std::numeric_limits<double>::quiet_NaN();
  t.flip_v = true;
  transform_to_json(answer, t);
  EXPECT_EQ(json::sorted_value_json(answer),
            R"({"transform":{"childHeight":8,"childWidth":7,"childX":5,"childY":6,"flipH":false,)"
            R"("flipV":true,"height":4,"rotationDeg":null,"width":3,"x":1,"y":-2}})");
}

}  // namespace
}  // namespace vmq::pptx

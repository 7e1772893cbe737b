// The display list's JSON text: one byte-exact golden list holding every
// kind and member, then the rules for leaving members out, checked on the
// parsed text.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "display/test/display_test_support.h"

namespace vmq::display {
namespace {

using testing::keys_of;
using testing::list_text;
using testing::parse;
using testing::primitive_value;

// NaN is unequal to every number, zero and itself included, so a "differs from the default" test
// keeps the member, and its value is then written as null.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Visits (0, 0), (1, 0) and (1, 1), then closes. The golden list uses it for a clip, two shadow
// paths, the image path and the table cell, so a changed point alters the golden text in all these
// places.
Path square() {
  return {{drawingml::PathMove{0, 0}}, {drawingml::PathLine{1, 0}}, {drawingml::PathLine{1, 1}},
          {drawingml::PathClose{}}};
}

// Sets only colour and width. The other members stay at their defaults, which lets the golden list
// hold a sparse stroke beside the one from full_stroke.
PrimitiveStroke plain_stroke(const char* color, float width) {
  PrimitiveStroke stroke;
  stroke.color = color;
  stroke.width = width;
  return stroke;
}

PrimitiveShadow plain_shadow(const char* color) {
  PrimitiveShadow shadow;
  shadow.color = color;
  return shadow;
}

// Wraps any content in the same frame, with a shape id and a name always set. A test that wants
// either one absent has to reset it afterwards, as the image and the table cell of the golden list
// do.
Primitive boxed(PrimitiveContent content, uint32_t object_id = 7) {
  Primitive p;
  p.objectId = object_id;
  p.shapeId = "shape-1";
  p.name = "Box";
  p.x = 10;
  p.y = 20.5f;
  p.w = 100;
  p.h = 50;
  p.content = std::move(content);
  return p;
}

// Gives a value to dash, paint, join and both line ends, so that the golden text shows each of
// their keys. The tail end has different width and length, 5 and 12.5, so swapping the two would
// show.
PrimitiveStroke full_stroke() {
  PrimitiveStroke stroke;
  stroke.color = "#112233";
  stroke.width = 2.5f;
  stroke.dashed = true;
  stroke.paint = Paint(GradientPaint{GradientType::radial, std::nullopt, {{0, "#112233"}, {1, "#FFFFFF80"}}});
  stroke.join = "round";
  stroke.headEnd = PrimitiveLineEnd{"triangle", 7.937008f, 7.937008f};
  stroke.tailEnd = PrimitiveLineEnd{"arrow", 5, 12.5f};
  return stroke;
}

// Builds one primitive of each kind, and a second placeholder, in a fixed order. The result is
// compared byte for byte, so any change to a value or to the order of the push_back calls needs
// the same change in the golden file.
DisplayList golden_list() {
  DisplayList list;
  list.width = 1280;
  list.height = 720;
  list.background = Paint(SolidPaint{"#ffffff"});

  ShapeContent shape;
  shape.geometry = "cube";
  // Uses all five path commands. The cubic ends in 1.0 / 3.0 and 1e-7, so the golden text also
  // fixes how a fraction without a finite decimal form and a very small coordinate are written.
  shape.path = {{drawingml::PathMove{0, 0.25}}, {drawingml::PathLine{1, 0.1}},
                {drawingml::PathQuad{0.5, 0.0, 1, 1}},
                {drawingml::PathCubic{0.1, 0.2, 0.3, 0.4, 1.0 / 3.0, 1e-7}},
                {drawingml::PathClose{}}};
  shape.geometryFallback = true;
  shape.clip = square();
  shape.evenOdd = true;
  // The names run against text order, which would be adj, adj10, adj2. The golden text therefore
  // fixes the order in which they are written.
  shape.adjustValues = {{"adj2", 0.5f}, {"adj10", 0.25f}, {"adj", 0.16667f}};
  shape.fill = Paint(GradientPaint{GradientType::linear, 90.0f, {{0, "#FF0000"}, {0.5f, "#00FF0080"}}});
  shape.stroke = full_stroke();
  PrimitiveShadow shadow;
  shadow.color = "#00000066";
  shadow.blur = 4;
  shadow.dx = 4;
  shadow.dy = -2.5f;
  shadow.scaleX = 0.5f;
  shadow.scaleY = 2;
  // The two entries are opposites: the first has its flag set and no stroke, the second has the
  // flag clear and a stroke.
  shadow.paths = {ShadowPath{square(), true, std::nullopt}, ShadowPath{square(), false, plain_stroke("#000000", 1)}};
  shape.shadow = shadow;
  Primitive shape_primitive = boxed(shape);
  // The members are rotation, horizontal flip and vertical flip, in that order; all three differ
  // from their defaults, so all three keys are written.
  shape_primitive.transform = {30, true, true};
  list.primitives.push_back(shape_primitive);

  ImageContent image;
  image.assetId = "ppt/media/image1.png";
  // The two colour changes differ in their last flag because useAlpha is written only when it is
  // false; EffectMembers checks the same rule on parsed text.
  image.effects = {BiLevelPictureEffect{0.5f},
                   GrayscalePictureEffect{},
                   AlphaPictureEffect{0.25f},
                   LuminancePictureEffect{-0.5f, 0.75f},
                   DuotonePictureEffect{"#000000FF", "#FFFFFFFF"},
                   ColorChangePictureEffect{"#FFFFFFFF", "#FFFFFF00", false},
                   ColorChangePictureEffect{"#010203FF", "#04050600", true}};
  // The order is left, top, right, bottom. The two zeros leave out top and bottom, so only left
  // and right reach the text.
  image.crop = {0.1f, 0, 0.25f, 0};
  image.tile = PictureTiling{0.32f, 0.32f};
  image.path = square();
  image.geometryFallback = true;
  image.stroke = plain_stroke("#445566", 1);
  image.shadow = plain_shadow("#00000080");
  // Object id 0 is still written, while the reset shape id drops its key.
  Primitive image_primitive = boxed(image, 0);
  image_primitive.shapeId.reset();
  image_primitive.name = "Background";
  list.primitives.push_back(image_primitive);

  TextBoxContent text;
  text.textShadow = plain_shadow("#00000040");
  text.textShadow->blur = 1.5f;
  text.textShadow->dx = 1;
  text.textShadow->dy = 1;
  text.storyId = "story-1";
  text.anchor = TextAnchor::center;
  // The run's text holds a tab, quotes and a non-ASCII letter to exercise escaping. The second
  // paragraph has neither alignment nor runs, the sparse counterpart of the first.
  text.paragraphs = {
      TextBoxParagraph{TextAlign::justify, 1, {TextBoxRun{"Tab\there \"q\" é", "DejaVu Sans", 18, true, false, true, "#000000"}}},
      TextBoxParagraph{std::nullopt, 0, {}}};
  TextLine line;
  line.x = 5;
  line.y = 6;
  line.width = 80.25f;
  line.height = 28.8f;
  line.baseline = 28;
  line.start = 0;
  line.end = 5;
  GlyphRun run;
  run.text = "Tab\t";
  run.start = 0;
  run.end = 4;
  run.x = 5;
  run.width = 30;
  run.fontId = 1;
  run.fontFamily = "DejaVu Sans";
  run.fontSizePx = 24;
  run.bold = true;
  run.color = "#000000";
  run.letterSpacingPx = 2;
  run.baselineOffsetPx = -3;
  run.glyphs = {PlacedGlyph{55, 0, 5, 10, 0.5f, -1}, PlacedGlyph{68, 1, 15, 10, 0, 0}};
  // Copied only after run is complete, so both runs share position, font and colour. The spacing
  // and offset set back to zero lose their keys, whereas bold and the emptied glyph list are still
  // written.
  GlyphRun plain = run;
  plain.text = "";
  plain.bold = false;
  plain.letterSpacingPx = 0;
  plain.baselineOffsetPx = 0;
  plain.glyphs.clear();
  line.runs = {run, plain};
  // The second stop agrees with the run above: offset 4 is the run's end, and 35 is its x of 5
  // plus its width of 30.
  line.caretStops = {CaretStop{0, 5}, CaretStop{4, 35}};
  text.lines = {line};
  text.overflow = true;
  Primitive text_primitive = boxed(text);
  text_primitive.transform.rotationDeg = 90;
  list.primitives.push_back(text_primitive);

  // One placeholder with a label and one without, since the label key appears only when there is a
  // text for it.
  list.primitives.push_back(boxed(PlaceholderContent{"Chart"}));
  list.primitives.push_back(boxed(PlaceholderContent{}));

  // Charts and tables carry primitives of their own, so these two entries check that nested
  // primitives are written as well as top-level ones.
  ChartContent chart{"Untitled chart, column chart, 2 series, 4 categories", {}};
  chart.primitives.push_back(boxed(PlaceholderContent{"inner"}, 9));
  list.primitives.push_back(boxed(chart));
  TableContent table{"Table, 1 rows, 1 columns", {}};
  ShapeContent cell;
  cell.geometry = "rect";
  cell.path = square();
  cell.fill = Paint(SolidPaint{"#AABBCC"});
  Primitive cell_primitive = boxed(cell);
  cell_primitive.shapeId.reset();
  cell_primitive.name = "";
  table.primitives.push_back(cell_primitive);
  Primitive table_primitive = boxed(table);
  table_primitive.transform.flipH = true;
  list.primitives.push_back(table_primitive);
  return list;
}

// A missing golden file stops the test at once instead of being compared as an empty text.
// Trailing newlines are dropped from the golden text only, so a newline written at the end of the
// list's own text would still fail.
TEST(DisplayListJson, GoldenListByteForByte) {
  std::ifstream file(std::string(VMQ_REPO_ROOT) + "/src/display/test/golden/display_list.json");
  ASSERT_TRUE(file) << "golden file missing";
  std::stringstream expected;
  expected << file.rdbuf();
  std::string golden = expected.str();
  while (!golden.empty() && golden.back() == '\n') golden.pop_back();
  EXPECT_EQ(list_text(golden_list()), golden);
}

// Each call fills a fresh string from the same list, so a difference could only come from state
// kept between writes or from an unstable order of members.
TEST(DisplayListJson, RepeatedWritingIsByteIdentical) {
  const DisplayList list = golden_list();
  EXPECT_EQ(list_text(list), list_text(list));
}

// Without a background its key is left out, but an empty primitives array is still written. The
// sizes are single-precision values and appear in their shortest form that reads back, such as
// 1.3333334.
TEST(DisplayListJson, EmptyListHasFourKeys) {
  DisplayList list;
  list.width = 1.3333334f;
  list.height = 2.6666667f;
  EXPECT_EQ(list_text(list), R"({"contractVersion":2,"width":1.3333334,"height":2.6666667,"primitives":[]})");
}

// Each transform member is written only when it differs from its default, and the whole object
// goes when none does. Negative zero equals zero and so counts as default; NaN does not, so it
// keeps its key.
TEST(DisplayListJson, TransformKeys) {
  struct Case {
    PrimitiveTransform transform;
    const char* keys;  // empty: no transform key
  };
  const Case cases[] = {
      {{0, false, false}, ""},
      {{-0.0f, false, false}, ""},
      {{0, false, true}, "flipV"},
      {{90, false, false}, "rotationDeg"},
      {{45, true, false}, "rotationDeg,flipH"},
      {{kNaN, false, false}, "rotationDeg"},
  };
  for (const Case& c : cases) {
    Primitive p = boxed(PlaceholderContent{});
    p.transform = c.transform;
    json::Value value = primitive_value(p);
    const json::Value* transform = value.find("transform");
    if (*c.keys == 0) {
      EXPECT_EQ(transform, nullptr);
      continue;
    }
    ASSERT_NE(transform, nullptr) << c.keys;
    EXPECT_EQ(keys_of(*transform), c.keys);
    // Takes the text after the last comma, which must be "transform": the key comes after the
    // members of the frame.
    EXPECT_EQ(keys_of(value).substr(keys_of(value).rfind(',') + 1), "transform");
  }
  Primitive flipped = boxed(PlaceholderContent{});
  flipped.transform.flipV = true;
  EXPECT_TRUE(primitive_value(flipped).find("transform")->find("flipV")->as_bool());
  Primitive nan_rotation = boxed(PlaceholderContent{});
  nan_rotation.transform.rotationDeg = kNaN;
  EXPECT_TRUE(primitive_value(nan_rotation).find("transform")->find("rotationDeg")->is_null());
}

// JSON has no notation for NaN or infinity, so they become null, both in the frame and inside a
// path. primitive_value parses the written text, which fails the test if a bare nan or inf slipped
// through.
TEST(DisplayListJson, NonFiniteNumbersAreNullAndTheTextStaysValid) {
  ShapeContent shape;
  shape.geometry = "rect";
  shape.path = {{drawingml::PathMove{std::numeric_limits<double>::infinity(), 0}}};
  Primitive p = boxed(shape);
  p.x = kNaN;
  p.w = std::numeric_limits<float>::infinity();
  json::Value value = primitive_value(p);
  EXPECT_TRUE(value.find("x")->is_null());
  EXPECT_TRUE(value.find("w")->is_null());
  EXPECT_TRUE(value.find("path")->as_array()[0].find("x")->is_null());
}

// Default contents show which keys each kind always has. A shape keeps its path key even when the
// path is empty, an image has none, and a text box leaves out the name although boxed sets one.
TEST(DisplayListJson, KindKeyOrders) {
  ShapeContent bare_shape;
  bare_shape.geometry = "rect";
  EXPECT_EQ(keys_of(primitive_value(boxed(bare_shape))), "kind,objectId,shapeId,name,x,y,w,h,geometry,path");
  EXPECT_EQ(keys_of(primitive_value(boxed(ImageContent{}))), "kind,objectId,shapeId,name,x,y,w,h");
  EXPECT_EQ(keys_of(primitive_value(boxed(TextBoxContent{}))), "kind,objectId,shapeId,x,y,w,h,anchor,paragraphs");
  EXPECT_EQ(keys_of(primitive_value(boxed(PlaceholderContent{}))), "kind,objectId,shapeId,name,x,y,w,h");
  EXPECT_EQ(keys_of(primitive_value(boxed(ChartContent{}))), "kind,objectId,shapeId,name,x,y,w,h,label,primitives");
  json::Value table = primitive_value(boxed(TableContent{}));
  EXPECT_EQ(keys_of(table), "kind,objectId,shapeId,name,x,y,w,h,label,primitives");
  EXPECT_EQ(table.find("kind")->as_string(), "table");
  EXPECT_TRUE(table.find("primitives")->as_array().empty());
  // The opposite case to the bare placeholder above: resetting the shape id removes its key, and a
  // non-empty label adds one at the end.
  Primitive no_shape_id = boxed(PlaceholderContent{"Diagram"});
  no_shape_id.shapeId.reset();
  EXPECT_EQ(keys_of(primitive_value(no_shape_id)), "kind,objectId,name,x,y,w,h,label");
}

// Each side is tested on its own, and a crop with four zeros disappears entirely. In the last case
// negative zero counts as zero, so left is dropped, while NaN does not, so top stays.
TEST(DisplayListJson, CropKeysOnlyWhenNotZero) {
  struct Case {
    PictureCropFractions crop;
    const char* keys;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, ""},
      {{0.1f, 0, 0, 0}, "left"},
      {{0, 0.2f, 0, 0.3f}, "top,bottom"},
      {{0.5f, 0, 0.4f, 0}, "left,right"},
      {{-0.0f, kNaN, 0, 0}, "top"},
  };
  for (const Case& c : cases) {
    ImageContent image;
    image.crop = c.crop;
    const json::Value value = primitive_value(boxed(image));
    const json::Value* crop = value.find("crop");
    if (*c.keys == 0) {
      EXPECT_EQ(crop, nullptr);
    } else {
      ASSERT_NE(crop, nullptr) << c.keys;
      EXPECT_EQ(keys_of(*crop), c.keys);
    }
  }
}

// Colour is always written; the other members appear once they leave their defaults. Setting dx to
// negative zero removes its key again, blur keeps its 4, and a NaN scale stays as null.
TEST(DisplayListJson, ShadowKeysOnlyWhenNotDefault) {
  PrimitiveShadow shadow = plain_shadow("#00000066");
  ShapeContent shape;
  shape.shadow = shadow;
  EXPECT_EQ(keys_of(*primitive_value(boxed(shape)).find("shadow")), "color");
  shape.shadow->blur = 4;
  shape.shadow->dx = 4;
  EXPECT_EQ(keys_of(*primitive_value(boxed(shape)).find("shadow")), "color,blur,dx");
  shape.shadow->dx = -0.0f;
  shape.shadow->scaleY = kNaN;
  // Copies the member out, because the value that primitive_value returns is gone at the end of
  // this statement and a pointer into it would dangle.
  json::Value written = *primitive_value(boxed(shape)).find("shadow");
  EXPECT_EQ(keys_of(written), "color,blur,scaleY");
  EXPECT_TRUE(written.find("scaleY")->is_null());
}

// The key useAlpha is left out when true, so a reader has to take its absence as true, not as
// false.
TEST(DisplayListJson, EffectMembers) {
  ImageContent image;
  image.effects = {ColorChangePictureEffect{"#FFFFFFFF", "#FFFFFF00", true},
                   ColorChangePictureEffect{"#FFFFFFFF", "#FFFFFF00", false}};
  json::Value effects = *primitive_value(boxed(image)).find("effects");
  EXPECT_EQ(keys_of(effects.as_array()[0]), "kind,from,to");
  EXPECT_EQ(keys_of(effects.as_array()[1]), "kind,from,to,useAlpha");
  EXPECT_FALSE(effects.as_array()[1].find("useAlpha")->as_bool());
}

// Text box runs and glyph runs follow different rules. A text box run leaves out bold, italic and
// underline when they are false, while a glyph run always writes them and leaves out only letter
// spacing and baseline offset when zero.
TEST(DisplayListJson, GradientWithoutAngleAndTextRecords) {
  ShapeContent shape;
  shape.fill = Paint(GradientPaint{GradientType::path, std::nullopt, {{0, "#000000"}}});
  EXPECT_EQ(keys_of(*primitive_value(boxed(shape)).find("fill")), "kind,gradientType,stops");

  TextBoxContent text;
  text.paragraphs = {TextBoxParagraph{std::nullopt, 2, {TextBoxRun{"a", "F", 12, false, false, false, "#000000"}}}};
  TextLine line;
  line.runs = {GlyphRun{}};
  text.lines = {line};
  json::Value value = primitive_value(boxed(text));
  EXPECT_EQ(value.find("name"), nullptr);
  EXPECT_EQ(keys_of(value.find("paragraphs")->as_array()[0]), "level,runs");
  EXPECT_EQ(keys_of(value.find("paragraphs")->as_array()[0].find("runs")->as_array()[0]),
            "text,fontFamily,fontSizePt,color");
  const json::Value& run = value.find("lines")->as_array()[0].find("runs")->as_array()[0];
  EXPECT_EQ(keys_of(run), "text,start,end,x,width,fontId,fontFamily,fontSizePx,bold,italic,underline,color,glyphs");
}

TEST(DisplayListJson, StringsEscapeControlCharactersAndKeepUtf8) {
  Primitive p = boxed(PlaceholderContent{});
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the b would otherwise become part of it.
  p.name = "a\x01" "b\n\"\\ é\x1f";
  DisplayList list;
  list.primitives = {p};
  const std::string text = list_text(list);
  EXPECT_NE(text.find(R"("name":"a\u0001b\n\"\\ é\u001f")"), std::string::npos) << text;
  EXPECT_EQ(parse(text).find("primitives")->as_array()[0].find("name")->as_string(), p.name);
}

}  // namespace
}  // namespace vmq::display

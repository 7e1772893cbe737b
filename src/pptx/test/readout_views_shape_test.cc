// Shape views as the content read-out writes them: which keys are always
// there, which are null when empty, which only when set; nested groups; and
// the byte budget.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "json/codec.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/model/views/readout_views_json.h"

namespace vmq::pptx {
namespace {

ShapeRecord plain_shape(std::string id) {
  ShapeRecord view;
  view.id = std::move(id);
  view.sourceId = 4;
  view.name = "Box";
  view.x = 1;
  view.y = -2;
  view.width = 300;
  view.height = 400;
  view.rotationDeg = 90;
  view.geometry = "rect";
  return view;
}

// A picture shape with every optional member set (no graphic, no stories).
ShapeRecord shape_with_optional_members(std::string id) {
  ShapeRecord view = plain_shape(std::move(id));
  view.kind = ShapeKind::picture;
  view.inherited = InheritedTransform{10, 20, 30, 40, 1.5, true, false};
  view.hidden = true;
  view.adjustValues = {{"adj2", 0.75}, {"adj10", 0.5}};
  view.placeholder = Placeholder{"title", 1, std::nullopt, std::nullopt};
  drawingml::ColorValue red;
  red.rgb = "FF0000";
  view.fill = drawingml::ShapeFill{"solid", red, std::nullopt};
  view.resolvedFillColor = "#FF0000";
  view.outline = drawingml::ShapeOutline{};
  view.outline->width = 12700;
  view.resolvedOutlineColor = "#000000";
  view.mediaPartPath = "ppt/media/image1.png";
  view.pendingMedia = PendingMedia{"image/png", "iVBO"};
  view.blipEffects = {drawingml::BlipEffect{drawingml::GrayscaleEffect{}}};
  return view;
}

std::string plain_shape_text(std::string_view id, std::string_view children = "") {
  return std::string(R"({"id":")") + std::string(id) +
         R"(","sourceId":4,"kind":"shape","name":"Box","x":1,"y":-2,"width":300,"height":400,)"
         R"("rotationDeg":90.0,"flipH":false,"flipV":false,"geometry":"rect","adjustValues":{},)"
         R"("placeholder":null,"fill":null,"resolvedFillColor":null,"outline":null,)"
         R"("resolvedOutlineColor":null,"mediaPartPath":null,"graphic":null,"textStories":[],"children":[)" +
         std::string(children) + "]}";
}

TEST(ReadoutShapeRecord, EmptyValuesAreNullOrLeftOut) {
  EXPECT_EQ(shape_view_json(plain_shape("s1")), plain_shape_text("s1"));
}

std::string blip_effects_text(const drawingml::PictureEffects& effects) {
  std::string out;
  drawingml::write_blip_effects(effects, out);
  return out;
}

TEST(ReadoutShapeRecord, EveryKeyInItsPlace) {
  ShapeRecord view = shape_with_optional_members("s2");
  view.flipV = true;
  view.graphic = GraphicFrameData{ChartReference{"rId3", "ppt/charts/chart1.xml"}};

  const std::string expected =
      R"({"id":"s2","sourceId":4,"kind":"picture","name":"Box","x":1,"y":-2,"width":300,"height":400,)"
      R"("rotationDeg":90.0,"flipH":false,"flipV":true,)"
      R"("inherited":{"x":10,"y":20,"width":30,"height":40,"rotationDeg":1.5,"flipH":true,"flipV":false},)"
      R"("hidden":true,"geometry":"rect","adjustValues":{"adj10":0.5,"adj2":0.75},"placeholder":)" +
      json::to_json(*view.placeholder) + R"(,"fill":)" + json::to_json(*view.fill) +
      R"(,"resolvedFillColor":"#FF0000","outline":)" + json::to_json(*view.outline) +
      R"(,"resolvedOutlineColor":"#000000","mediaPartPath":"ppt/media/image1.png",)"
      R"("pendingMedia":{"contentType":"image/png","base64":"iVBO"},"blipEffects":)" +
      blip_effects_text(view.blipEffects) + R"(,"graphic":)" + json::to_json(*view.graphic) +
      R"(,"textStories":[],"children":[]})";
  EXPECT_EQ(shape_view_json(view), expected);
  EXPECT_NE(expected.find(R"("placeholder":{"placeholderType":"title")"), std::string::npos);
}

TEST(ReadoutShapeRecord, KindNamesAndNonFiniteRotation) {
  const std::pair<ShapeKind, const char*> kinds[] = {{ShapeKind::shape, R"("kind":"shape")"},
                                                         {ShapeKind::picture, R"("kind":"picture")"},
                                                         {ShapeKind::graphicFrame, R"("kind":"graphicFrame")"},
                                                         {ShapeKind::group, R"("kind":"group")"}};
  for (const auto& [kind, text] : kinds) {
    ShapeRecord view = plain_shape("k");
    view.kind = kind;
    EXPECT_NE(shape_view_json(view).find(text), std::string::npos) << text;
  }
  for (double rotation : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    ShapeRecord view = plain_shape("r");
    view.rotationDeg = rotation;
    EXPECT_NE(shape_view_json(view).find(R"("rotationDeg":null,)"), std::string::npos);
  }
}

TEST(ReadoutShapeRecord, ZeroRotationIsAFloatAndABoxOfItsOwnInheritsNothing) {
  ShapeRecord view = plain_shape("z");
  view.rotationDeg = 0;
  std::string expected = plain_shape_text("z");
  expected.replace(expected.find(R"("rotationDeg":90.0)"), 18, R"("rotationDeg":0.0)");
  EXPECT_EQ(shape_view_json(view), expected);
  EXPECT_EQ(expected.find("inherited"), std::string::npos);
  EXPECT_EQ(expected.find("hidden"), std::string::npos);
}

TEST(ReadoutShapeRecord, GroupMembersInOrderEachWithItsOwnChildren) {
  ShapeRecord group = plain_shape("g");
  group.kind = ShapeKind::group;
  ShapeRecord inner = plain_shape("g2");
  inner.kind = ShapeKind::group;
  inner.children = {plain_shape("c")};
  group.children = {plain_shape("a"), inner, plain_shape("b")};

  std::string inner_text = plain_shape_text("g2", plain_shape_text("c"));
  inner_text.replace(inner_text.find(R"("kind":"shape")"), 14, R"("kind":"group")");
  std::string expected =
      plain_shape_text("g", plain_shape_text("a") + "," + inner_text + "," + plain_shape_text("b"));
  expected.replace(expected.find(R"("kind":"shape")"), 14, R"("kind":"group")");
  EXPECT_EQ(shape_view_json(group), expected);
}

TEST(ReadoutShapeRecord, DeepGroupsNestWithoutRecursion) {
  // Past the writer's fast bracket depth and well past any stored tree.
  constexpr int kDepth = 300;
  ShapeRecord root = plain_shape("0");
  ShapeRecord* level = &root;
  for (int i = 1; i <= kDepth; ++i) {
    level->children.push_back(plain_shape(std::to_string(i)));
    level = &level->children.back();
  }
  std::string expected = plain_shape_text(std::to_string(kDepth));
  for (int i = kDepth - 1; i >= 0; --i) expected = plain_shape_text(std::to_string(i), expected);
  EXPECT_EQ(shape_view_json(root), expected);
}

TEST(ReadoutShapeRecord, ListUnderTheCallersKey) {
  std::string out;
  json::Writer w(out);
  ASSERT_TRUE(w.begin_object());
  ASSERT_TRUE(write_shape_views_field(w, "shapes", {plain_shape("x"), plain_shape("y")}));
  ASSERT_TRUE(write_shape_views_field(w, "none", {}));
  ASSERT_TRUE(w.end_object());
  EXPECT_EQ(out, R"({"shapes":[)" + plain_shape_text("x") + "," + plain_shape_text("y") + R"(],"none":[]})");
}

TEST(ReadoutShapeRecord, BudgetFitsExactlyOrFailsOverBudget) {
  ShapeRecord group = plain_shape("g");
  group.kind = ShapeKind::group;
  group.children = {plain_shape("a")};
  group.children[0].textStories = {StoryView{"st", 3, {ParagraphView{"p", "ctr", 0, std::nullopt, {RunView{"a\"b", {}}}}}}};
  const std::string text = shape_view_json(group);

  json::BudgetedWriter exact(text.size());
  EXPECT_EQ(write_shape_view_budgeted(exact, group), std::nullopt);
  EXPECT_EQ(exact.remaining(), 0u);

  // Every smaller budget fails, with the budget never overdrawn.
  for (size_t budget = 0; budget < text.size(); ++budget) {
    json::BudgetedWriter short_sink(budget);
    std::optional<json::Error> error = write_shape_view_budgeted(short_sink, group);
    ASSERT_TRUE(error) << budget;
    EXPECT_EQ(error->text(), "over budget");
    EXPECT_LE(short_sink.remaining(), budget);
  }

  json::BudgetedWriter roomy(text.size() + 10);
  EXPECT_EQ(write_shape_view_budgeted(roomy, group), std::nullopt);
  EXPECT_EQ(roomy.remaining(), 10u);
}

}  // namespace
}  // namespace vmq::pptx

namespace vmq::pptx {
namespace {

std::string sorted_text(const SlideRecord& slide, bool key_order) {
  std::string out;
  json::Writer w(out, json::Writer::SortedKeys{});
  EXPECT_TRUE(key_order ? write_slide_view_key_order(w, slide) : write_slide_view(w, slide));
  w.finish();
  return out;
}

TableCell text_cell(std::string text) {
  TableCell cell;
  TextParagraph paragraph;
  TextRun run;
  run.text = std::move(text);
  paragraph.runs.push_back(std::move(run));
  cell.text.paragraphs.push_back(std::move(paragraph));
  return cell;
}

// The key-order writers give, through a sorting writer, the text of the
// codec-order ones: every optional member of a shape, groups, and tables in
// both row forms with each cell member present and absent.
TEST(ReadoutShapeRecord, KeyOrderFormSortsAsTheCodecForm) {
  ShapeRecord full = shape_with_optional_members("s2");
  drawingml::ColorValue red;
  red.rgb = "FF0000";
  full.textStories = {StoryView{"story:0", 3, {}}};

  Table plain;
  plain.rows = {TableRow{0, {text_cell("a"), text_cell("b")}}, TableRow{0, {text_cell("c")}}};
  Table rich;
  rich.grid = {100, 200};
  rich.properties.first_row = true;
  rich.properties.band_col = true;
  rich.properties.style_id = "{5C22544A}";
  TableCell spanning = text_cell("wide");
  spanning.grid_span = 2;
  spanning.row_span = 3;
  spanning.fill = drawingml::ShapeFill{"solid", red, std::nullopt};
  spanning.borders.left = drawingml::ShapeOutline{};
  spanning.borders.bottom = drawingml::ShapeOutline{};
  spanning.borders.bottom->width = 6350;
  drawingml::ShapeOutline& right = spanning.borders.right.emplace();
  right.width = 9525;
  right.color = red;
  right.style = "dash";
  right.cap = "flat";
  right.join = "round";
  right.head_end = drawingml::LineEnd{"triangle", "sm", std::nullopt};
  right.tail_end = drawingml::LineEnd{};
  TableCell covered = text_cell("");
  covered.merged = true;
  covered.borders.top = drawingml::ShapeOutline{};
  rich.rows = {TableRow{370840, {spanning, covered}}, TableRow{0, {text_cell("plain")}}};

  ShapeRecord chart = plain_shape("chart");
  chart.graphic = GraphicFrameData{ChartReference{"rId3", "ppt/charts/chart1.xml"}};
  ShapeRecord plain_table = plain_shape("t1");
  plain_table.graphic = GraphicFrameData{plain};
  ShapeRecord rich_table = plain_shape("t2");
  rich_table.graphic = GraphicFrameData{rich};
  ShapeRecord empty_table = plain_shape("t3");
  empty_table.graphic = GraphicFrameData{Table{}};
  ShapeRecord group = plain_shape("g");
  group.kind = ShapeKind::group;
  ShapeRecord inner = plain_shape("g2");
  inner.children = {plain_table};
  group.children = {full, inner, chart};

  SlideRecord slide;
  slide.id = "slide:1";
  EXPECT_EQ(sorted_text(slide, true), sorted_text(slide, false));
  slide.sourcePartPath = "ppt/slides/slide1.xml";
  slide.layoutPartPath = "ppt/slideLayouts/slideLayout2.xml";
  slide.name = "Intro";
  slide.notes = "n";
  slide.shapes = {group, rich_table, empty_table, plain_shape("last")};
  const std::string expected = sorted_text(slide, false);
  EXPECT_EQ(sorted_text(slide, true), expected);
  EXPECT_NE(expected.find(R"("rowSpan":3)"), std::string::npos);
  EXPECT_NE(expected.find(R"("styleId":"{5C22544A}")"), std::string::npos);
  EXPECT_NE(expected.find(R"("headEnd":{"length":null,"type":"triangle","width":"sm"})"), std::string::npos);
}

}  // namespace
}  // namespace vmq::pptx

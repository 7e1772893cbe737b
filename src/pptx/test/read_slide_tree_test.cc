/*
 * Reads a whole slide from a fixture file and small hand-written shape trees, then checks the
 * nodes, their JSON form and the budget counts. FixtureSlide parses the file once per test in
 * SetUp and keeps the root; read() turns it into CommonSlideData using the relationships and the
 * budget of the shared fixture. Node indexes, ids and counts in these tests are tied to
 * slide_tree.xml, so a change to that file has to be followed through them. The later tests build
 * their trees as strings to reach nesting depth, splice order and group fills.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/read/slide/common_slide_data.h"
#include "pptx/read/tree/shape_tree_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using ::testing::HasSubstr;
using testing::ReadFixture;

// Opened as binary so that the bytes reach the parser unchanged. A file that cannot be opened
// gives an empty string, which SetUp then has to catch as a parse error.
std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(VMQ_REPO_ROOT) + "/src/pptx/test/fixtures/read/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// GoogleTest makes a new object for each test, so the budget counts start afresh every time;
// within one test, a second read() would add to them.
struct FixtureSlide : ::testing::Test {
  void SetUp() override {
    // For an internal target the same path serves as the target and as the resolved part. The
    // external entry below has no resolved part, which is why the picture that uses it has no
    // media path.
    auto resolve = [](std::string id, std::string type, std::string target) {
      return Relationship{std::move(id), std::move(type), target, TargetMode::Internal, target};
    };
    const std::string base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The order matters for the diagram: drawing2 is listed ahead of drawing3, so a reader that
    // took the first diagramDrawing relationship would fail the test that expects drawing3.
    fixture.relationships = {
        resolve("rId2", base + "chart", "ppt/charts/chart1.xml"),
        resolve("rId4", base + "diagramData", "ppt/diagrams/data3.xml"),
        resolve("rId11", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing", "ppt/diagrams/drawing2.xml"),
        resolve("rId12", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing", "ppt/diagrams/drawing3.xml"),
        resolve("rId8", base + "image", "ppt/media/image1.png"),
        Relationship{"rId9", base + "image", "https://example.com/a.png", TargetMode::External, std::nullopt},
    };
    // The XML parse uses up a budget of its own, so the fixture's budget counts only what the tree
    // reader does.
    ParseBudget budget(fixture.limits);
    auto root = parse_xml_part(fixture_text("slide_tree.xml"), testing::kReadPart, budget);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an empty
    // root.
    ASSERT_TRUE(std::holds_alternative<XmlElement>(root)) << testing::error_text(root);
    slide_root = std::get<XmlElement>(std::move(root));
  }

  CommonSlideData read() { return testing::value_or_fail(read_common_slide_data(slide_root, fixture.context())); }

  // Returns an empty string for an index past the end, so a missing node shows up as a failed
  // substring match instead of an out-of-range access.
  std::string node_json(const CommonSlideData& data, size_t index) {
    std::string out;
    if (index < data.shapes.size()) write_shape_node(data.shapes[index], out);
    return out;
  }

  ReadFixture fixture;
  XmlElement slide_root;
};

TEST_F(FixtureSlide, ReadsEveryNodeKindInOrder) {
  CommonSlideData data = read();
  EXPECT_EQ(data.name, "Fixture");
  std::vector<uint32_t> ids;
  // Only top-level nodes are listed. Group members, and the preview picture with id 71 inside
  // frame 70, do not appear.
  for (const ShapeNode& node : data.shapes) ids.push_back(node.header().id);
  // Alternate content splices in its Fallback (p14 is not a readable prefix);
  // the content part is dropped.
  EXPECT_EQ(ids, (std::vector<uint32_t>{10, 20, 30, 40, 50, 60, 70, 81, 82}));
  // Groups count before their members, the OLE preview counts again.
  EXPECT_EQ(fixture.budget->shapes, 12u);
  // These totals and the 12 shapes above come back as the exact limits in
  // LimitsTripOneAboveTheirValue, so the two tests have to change together.
  EXPECT_EQ(fixture.budget->paragraphs, 4u);
  EXPECT_EQ(fixture.budget->runs, 5u);
}

TEST_F(FixtureSlide, BackgroundAndNestedGroupFills) {
  CommonSlideData data = read();
  ASSERT_TRUE(data.background);
  EXPECT_EQ(data.background->type, "solid");
  EXPECT_FALSE(data.background_picture);
  std::string outer = node_json(data, 0);
  // The node kind "group" and the fill type "group" are different keys in the JSON; the second
  // must be gone once fills are resolved.
  EXPECT_THAT(outer, HasSubstr(R"("kind":"group")"));
  EXPECT_THAT(outer, HasSubstr(R"("childWidth":200)"));
  // The inner group's own fill is grpFill, so the shape takes the outer fill.
  EXPECT_THAT(outer, HasSubstr(R"("fill":{"type":"solid","color":{"themeColor":"accent2"}})"));
  EXPECT_THAT(node_json(data, 1), Not(HasSubstr(R"("type":"group")")));
  // A shape at the top level has no enclosing group to take a fill from, so its fill ends up
  // unset.
  EXPECT_FALSE(std::get<Shape>(data.shapes[1]).fill);
}

TEST_F(FixtureSlide, CustomArcPathTextBulletsTabsAndFields) {
  CommonSlideData data = read();
  // std::get throws if the node is of another kind, so the indexes used here also check the order
  // of the fixture.
  const Shape& shape = std::get<Shape>(data.shapes[2]);
  EXPECT_EQ(shape.geometry, "custom");
  EXPECT_FALSE(shape.has_preset_geometry);
  EXPECT_EQ(shape.header.transform.rotation_deg, 90.0);
  // Present but empty, which is not the same as a missing description.
  EXPECT_EQ(shape.header.description, "");
  std::string json = node_json(data, 2);
  EXPECT_THAT(json, HasSubstr(R"("type":"move","x":1.0,"y":0.5)"));
  EXPECT_THAT(json, HasSubstr(R"("type":"cubic")"));
  EXPECT_THAT(json, HasSubstr(R"({"type":"close"})"));
  EXPECT_THAT(json, HasSubstr(R"("placeholderType":"body","index":1)"));
  ASSERT_EQ(shape.paths.size(), 1u);
  EXPECT_TRUE(shape.paths[0].no_stroke);
  // One move, one cubic and one close: the arc in this path needs a single cubic segment.
  EXPECT_EQ(shape.paths[0].commands.size(), 3u);
  ASSERT_TRUE(shape.outline);
  EXPECT_EQ(shape.outline->width, 12700.0);
  EXPECT_EQ(shape.outline->style, "dash");
  EXPECT_EQ(shape.outline->join, "round");
  EXPECT_EQ(shape.outline->tail_end->type, "triangle");

  ASSERT_TRUE(shape.text);
  const TextBody& body = *shape.text;
  EXPECT_EQ(body.wrap, false);
  EXPECT_EQ(body.anchor, "ctr");
  EXPECT_EQ(body.autofit, TextAutofit(AutofitNormal{0.625, std::nullopt}));
  // The list style has a slot for each of the nine text levels. Indexes are zero-based, so [1] is
  // the second level.
  ASSERT_EQ(body.list_style.size(), 9u);
  EXPECT_EQ(body.list_style[1].margin_left, 457200);
  ASSERT_EQ(body.paragraphs.size(), 2u);
  const TextParagraph& first = body.paragraphs[0];
  EXPECT_EQ(first.properties.level, 1u);
  EXPECT_EQ(first.properties.bullet, Bullet(BulletCharacter{"\xE2\x80\xA2"}));
  EXPECT_EQ(first.properties.bullet_font, BulletFont::typeface("Arial"));
  EXPECT_EQ(first.properties.tab_stops, (std::vector<int64_t>{100, 300}));
  ASSERT_EQ(first.runs.size(), 4u);
  EXPECT_EQ(first.runs[0].text, "Slide ");
  EXPECT_EQ(first.runs[0].properties.font_size_pt, 18.0);
  EXPECT_EQ(first.runs[0].properties.color->theme_color, "text1");
  EXPECT_EQ(first.runs[1].field_type, "slidenum");
  EXPECT_EQ(first.runs[1].field_id, "{F00D}");
  EXPECT_EQ(first.runs[1].text, "3");
  // A line break is a run of its own with the text "\n", so it takes one of the four places in the
  // paragraph.
  EXPECT_TRUE(first.runs[2].line_break);
  EXPECT_EQ(first.runs[2].text, "\n");
  EXPECT_THAT(json, HasSubstr(R"("fieldId":"{F00D}","fieldType":"slidenum")"));
  EXPECT_EQ(body.paragraphs[1].properties.bullet, Bullet(BulletAutoNumber{"arabicParenR", 4, true}));
  EXPECT_EQ(body.paragraphs[1].end_properties->font_size_pt, 12.0);
}

TEST_F(FixtureSlide, TableWithSpansAndMerges) {
  CommonSlideData data = read();
  const auto& frame = std::get<GraphicFrame>(data.shapes[3]);
  const Table& table = std::get<Table>(frame.data);
  // A column of width 0 keeps its entry, so the grid still has as many entries as there are
  // columns.
  EXPECT_EQ(table.grid, (std::vector<int64_t>{300, 0}));
  EXPECT_TRUE(table.properties.first_row);
  EXPECT_TRUE(table.properties.band_row);
  EXPECT_FALSE(table.properties.first_col);
  EXPECT_EQ(table.properties.style_id, "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].height, 100);
  // The cell covers two columns, yet the cell it covers stays in the row, marked as merged. Cell
  // indexes therefore keep matching the grid columns.
  const TableCell& wide = table.rows[0].cells[0];
  EXPECT_EQ(wide.grid_span, 2u);
  EXPECT_FALSE(wide.merged);
  EXPECT_EQ(wide.text.anchor, "ctr");
  EXPECT_EQ(wide.text.inset_left, 0);
  ASSERT_TRUE(wide.borders.left);  // a "noFill" border is read like any other
  // The border is present but holds an empty outline, so "no line here" can be told from a border
  // that was not given at all.
  EXPECT_EQ(*wide.borders.left, drawingml::ShapeOutline{});
  EXPECT_EQ(wide.fill->color->rgb, "00FF00");
  EXPECT_TRUE(table.rows[0].cells[1].merged);
  // A merged cell can still carry a span of its own; its text body is there but has no paragraphs.
  const TableCell& tall = table.rows[1].cells[0];
  EXPECT_TRUE(tall.merged);
  EXPECT_EQ(tall.row_span, 2u);
  EXPECT_TRUE(tall.text.paragraphs.empty());
  // A cell without a span reads as 1, not 0.
  EXPECT_EQ(table.rows[1].cells[1].grid_span, 1u);
  std::string json = node_json(data, 3);
  EXPECT_THAT(json, HasSubstr(R"("type":"table")"));
  EXPECT_THAT(json, HasSubstr(R"("gridSpan":2)"));
  EXPECT_THAT(json, HasSubstr(R"("rowSpan":2)"));
}

TEST_F(FixtureSlide, ChartDiagramAndOleFrames) {
  CommonSlideData data = read();
  EXPECT_THAT(node_json(data, 4), HasSubstr(R"("type":"chart","relationshipId":"rId2","partPath":"ppt/charts/chart1.xml")"));
  const auto& diagram = std::get<DiagramReference>(std::get<GraphicFrame>(data.shapes[5]).data);
  EXPECT_EQ(diagram.relationship_ids, (std::vector<std::string>{"rId7", "rId4", "rId5", "rId6"}));
  // Of the two drawings among the relationships this is the second, the one whose number agrees
  // with data3.xml.
  EXPECT_EQ(diagram.drawing_part_path, "ppt/diagrams/drawing3.xml");
  EXPECT_THAT(node_json(data, 5), HasSubstr(R"("drawingPartPath":"ppt/diagrams/drawing3.xml")"));
  const auto& ole = std::get<UnknownGraphic>(std::get<GraphicFrame>(data.shapes[6]).data);
  EXPECT_EQ(ole.uri, "http://schemas.openxmlformats.org/presentationml/2006/ole");
  // Fatal, because the lines below go through the pointer-like optional.
  ASSERT_TRUE(ole.picture);
  EXPECT_EQ(ole.picture->header.id, 71u);
  EXPECT_EQ(ole.picture->media_part_path, "ppt/media/image1.png");
  // A negative crop value is kept as it is, not clamped to zero.
  EXPECT_EQ(ole.picture->crop, (PictureCrop{25000, 0, -500, 0}));
  EXPECT_THAT(node_json(data, 6), HasSubstr(R"("mediaPartPath":"ppt/media/image1.png")"));
  const Picture& fallback = std::get<Picture>(data.shapes[8]);
  EXPECT_EQ(fallback.relationship_id, "rId9");
  // Its relationship is external, so the id is kept but there is no part inside the package to
  // name.
  EXPECT_FALSE(fallback.media_part_path);
  ASSERT_EQ(fallback.effects.size(), 2u);
  EXPECT_EQ(fallback.effects[1], drawingml::BlipEffect(drawingml::LuminanceEffect{0.2, -1.0}));
}

TEST_F(FixtureSlide, LimitsTripOneAboveTheirValue) {
  struct Case {
    // A pointer to member lets one loop set a different limit in each row.
    uint64_t ParseLimits::*limit;
    uint64_t exact;
    std::string_view name;
  };
  const Case cases[] = {
      {&ParseLimits::max_shapes, 12, "shapes"},
      {&ParseLimits::max_paragraphs, 4, "paragraphs"},
      {&ParseLimits::max_runs, 5, "runs"},
  };
  for (const Case& c : cases) {
    // Puts all limits back to their defaults first, so the lowered limit of the previous row
    // cannot trip in this one.
    fixture.limits = ParseLimits{};
    fixture.limits.*c.limit = c.exact;
    fixture.reset_budget();
    EXPECT_EQ(testing::error_text(read_common_slide_data(slide_root, fixture.context())), "") << c.name;
    // One below the real count has to fail: with 11 shapes allowed, the twelfth goes over. The
    // budget is reset again because the successful read above has already used it up.
    fixture.limits.*c.limit = c.exact - 1;
    fixture.reset_budget();
    EXPECT_EQ(testing::error_text(read_common_slide_data(slide_root, fixture.context())), testing::limit_error(c.name));
  }
}

// Groups below the cap are dropped without an error, and the innermost shape goes with them. They
// are not counted either, so the shape count equals the cap exactly.
TEST(ReadShapeTree, GroupNestingIsCapped) {
  std::string tree = "<p:spTree>";
  for (int i = 0; i < kMaxGroupNesting + 5; ++i) tree += "<p:grpSp>";
  tree += "<p:sp/>";
  for (int i = 0; i < kMaxGroupNesting + 5; ++i) tree += "</p:grpSp>";
  tree += "</p:spTree>";
  ReadFixture fixture;
  auto nodes = testing::value_or_fail(read_shape_tree(testing::xml(tree), fixture.context()));
  EXPECT_EQ(group_nesting(nodes), kMaxGroupNesting);
  EXPECT_EQ(fixture.budget->shapes, static_cast<uint64_t>(kMaxGroupNesting));
}

TEST(ReadShapeTree, SplicedAlternateContentKeepsDocumentOrder) {
  auto shape = [](uint32_t id) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\"/></p:nvSpPr></p:sp>";
  };
  auto fallback = [](const std::string& inner) {
    return "<mc:AlternateContent><mc:Fallback>" + inner + "</mc:Fallback></mc:AlternateContent>";
  };
  // Many blocks between shapes, blocks inside blocks and inside a group.
  std::string tree = "<p:spTree>";
  // The next free id. It is also the running check value: ids are handed out in document order, so
  // the nodes must read 1, 2, 3 and so on.
  uint32_t next = 1;
  for (int i = 0; i < 300; ++i) {
    tree += shape(next);
    tree += fallback(shape(next + 1) + shape(next + 2));
    next += 3;
  }
  // A fallback inside a fallback: its shape has to land between its two neighbours, not after
  // them.
  tree += fallback(shape(next) + fallback(shape(next + 1)) + shape(next + 2));
  next += 3;
  // After 300 rounds of three and the nested block, next is 904. The group has no id of its own
  // and its members get 905 and 906, so 904 itself is never used.
  tree += "<p:grpSp>" + fallback(shape(next + 1)) + shape(next + 2) + "</p:grpSp>";
  tree += "</p:spTree>";
  ReadFixture fixture;
  auto nodes = testing::value_or_fail(read_shape_tree(testing::xml(tree), fixture.context()));
  std::vector<uint32_t> ids;
  for (const ShapeNode& node : nodes) ids.push_back(node.header().id);
  // 903 shapes and the group make 904 top-level nodes, which equals next.
  ASSERT_EQ(ids.size(), next);
  // Stops one short of the end, because the last node is the group without an id.
  for (uint32_t i = 0; i + 1 < next; ++i) EXPECT_EQ(ids[i], i + 1);
  const auto& members = std::get<GroupShape>(nodes.back()).children;
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].header().id, next + 1);
  EXPECT_EQ(members[1].header().id, next + 2);
  // 903 shapes, one group and two members make 906, or next + 2; the AlternateContent wrappers
  // themselves are not counted.
  EXPECT_EQ(fixture.budget->shapes, static_cast<uint64_t>(next + 2));
}

// The group has a grpSpPr without a fill, so its member finds nothing to inherit there.
// read_shape_tree keeps the open reference, and resolve_group_fills, called with no outer fill,
// settles it.
TEST(ReadShapeTree, TopLevelGrpFillInsideUnfilledGroupIsDropped) {
  ReadFixture fixture;
  XmlElement tree = testing::xml(R"(<p:spTree><p:grpSp><p:grpSpPr/><p:sp><p:spPr><a:grpFill/></p:spPr></p:sp></p:grpSp></p:spTree>)");
  auto nodes = testing::value_or_fail(read_shape_tree(tree, fixture.context()));
  // Left for an enclosing group (a diagram drawing keeps it)...
  const auto& member = std::get<Shape>(std::get<GroupShape>(nodes[0]).children[0]);
  EXPECT_EQ(member.fill->type, "group");
  // ...and dropped at the top of a slide.
  resolve_group_fills(nodes, std::nullopt);
  EXPECT_FALSE(std::get<Shape>(std::get<GroupShape>(nodes[0]).children[0]).fill);
}

}  // namespace
}  // namespace vmq::pptx::read

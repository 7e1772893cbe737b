// Whole renders through an opened session: the slide index, the shape limit,
// inherited trees and diagram drawings that frame themselves.
#include <gtest/gtest.h>

#include "render/test/render_test_support.h"

namespace vmq::render {
namespace {

using testing::layout_message;
using testing::one_slide;
using testing::rect;
using testing::render_package;
using testing::rendered;

TEST(SceneSession, SlideIndexPastTheDeck) {
  EXPECT_EQ(layout_message(render_package(one_slide({}), 99)), "slide index 99 is outside the deck");
  // Indexes start at 0, so in a deck of one slide 1 is the first index outside.
  EXPECT_EQ(layout_message(render_package(one_slide({}), 1)), "slide index 1 is outside the deck");
}

// The package sets neither a slide size nor a background, so the size and the white paint checked
// here are defaults.
TEST(SceneSession, EmptySlideOfAPackageWithoutTheme) {
  const display::DisplayList list = rendered(one_slide({}));
  EXPECT_EQ(list.contractVersion, 2u);
  EXPECT_EQ(list.width, 1280.0f);
  EXPECT_EQ(list.height, 720.0f);
  EXPECT_EQ(list.background, display::Paint(display::SolidPaint{"#ffffff"}));
  EXPECT_TRUE(list.primitives.empty());
  EXPECT_TRUE(list.shapeFrames.empty());
}

TEST(SceneSession, SlideSizesRoundToWholePoints) {
  // 12192000 EMU at 12700 to the point is 960 pt, and 960 × 96 / 72 is 1280 px.
  EXPECT_EQ(slide_size_px(12192000), 1280.0f);
  EXPECT_EQ(slide_size_px(12700), 4.0f / 3.0f);
  EXPECT_EQ(slide_size_px(19050), 8.0f / 3.0f);  // 1.5 pt rounds up to 2
  // The largest int64 would come to about 9.7e14 px, so the result is held at 1e12, and at -1e12
  // on the negative side.
  EXPECT_EQ(slide_size_px(std::numeric_limits<int64_t>::max()), 1e12f);
  EXPECT_EQ(slide_size_px(std::numeric_limits<int64_t>::min()), -1e12f);
}

TEST(SceneSession, ShapeLimitCountsEveryNode) {
  std::vector<pptx::ShapeNode> shapes;
  for (uint32_t i = 0; i < 20000; ++i) shapes.push_back(rect(i + 2));
  EXPECT_EQ(rendered(one_slide(shapes)).primitives.size(), 20000u);
  // Exactly 20000 shapes still render and this one is the first too many. Its id lies outside the
  // 2 to 20001 used above, so no id repeats.
  shapes.push_back(rect(30000));
  EXPECT_EQ(layout_message(render_package(one_slide(shapes))),
            "render resource limit exceeded: more than 20000 shapes");
}

TEST(SceneSession, FramesAreKeptBesideThePrimitives) {
  pptx::GroupShape group;
  group.header = testing::header(9);
  group.children = {rect(10), rect(11)};
  const display::DisplayList list = rendered(one_slide({rect(2), pptx::ShapeNode(group)}));
  ASSERT_EQ(list.shapeFrames.size(), 3u);  // no frame for the group itself
  EXPECT_EQ(list.shapeFrames[0].shapeId, *list.primitives[0].shapeId);
  // The first child of the group: 914400 EMU at 9525 to the pixel is 96, so the group leaves its
  // child's size as it was.
  EXPECT_EQ(list.shapeFrames[1].box[2], 96.0f);
}

// The frame holds just the path of its drawing. The shapes come from the entry of
// `diagram_drawings` with that path.
pptx::ShapeNode diagram_frame(uint32_t id, std::string drawing_path) {
  pptx::GraphicFrame frame;
  frame.header = testing::header(id);
  pptx::DiagramReference diagram;
  diagram.drawing_part_path = std::move(drawing_path);
  frame.data = diagram;
  return frame;
}

// Frame 2 opens drawing1, which draws rect 5 and, through frame 6, opens drawing2. Frame 7 in
// there points back to drawing1, which is still being drawn, so it becomes a placeholder instead
// of recursing without end.
TEST(SceneSession, DiagramDrawingsThatFrameThemselvesEndInPlaceholders) {
  pptx::PptxPackage package = one_slide({diagram_frame(2, "ppt/diagrams/drawing1.xml")});
  pptx::DiagramDrawing one{"ppt/diagrams/drawing1.xml", {rect(5), diagram_frame(6, "ppt/diagrams/drawing2.xml")}};
  pptx::DiagramDrawing two{"ppt/diagrams/drawing2.xml", {diagram_frame(7, "ppt/diagrams/drawing1.xml")}};
  package.diagram_drawings = {one, two};
  const display::DisplayList list = rendered(package);
  ASSERT_EQ(list.primitives.size(), 2u);
  EXPECT_NE(list.primitives[0].shape(), nullptr);
  const auto* placeholder = std::get_if<display::PlaceholderContent>(&list.primitives[1].content);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->label, "Diagram");
  EXPECT_EQ(list.primitives[1].objectId, 7u);
}

// The drawings form a chain without a loop, so it is the depth that stops the walk. Frame 2 opens
// d0, frame 100 opens d1 and so on to frame 106, which opens d7. Frame 107 would open a ninth
// drawing and is drawn as the one primitive left.
TEST(SceneSession, DiagramDrawingsNestOnlyEightDeep) {
  pptx::PptxPackage package = one_slide({diagram_frame(2, "d0")});
  for (int i = 0; i < 12; ++i) {
    package.diagram_drawings.push_back(
        pptx::DiagramDrawing{"d" + std::to_string(i), {diagram_frame(100 + i, "d" + std::to_string(i + 1))}});
  }
  const display::DisplayList list = rendered(package);
  ASSERT_EQ(list.primitives.size(), 1u);
  EXPECT_EQ(list.primitives[0].objectId, 107u);  // the frame inside the eighth drawing
}

}  // namespace
}  // namespace vmq::render

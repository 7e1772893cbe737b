// The frame record of a drawn node: its box, and bounds that take in text
// running past the box.
#include <gtest/gtest.h>

#include <limits>

#include "pptx/model/theme/default_theme.h"
#include "render/walk/node_drawing.h"

namespace vmq::render {
namespace {

TEST(ShapeFrame, BoundsWidenOnlyForOverflowingText) {
  pptx::PptxPackage package;
  const pptx::Theme theme = pptx::default_theme();
  const pptx::ThemeFormatScheme scheme;
  display::LayoutContext context(package, theme, scheme, nullptr);
  NodePlacement placement;
  placement.box[0] = 10;
  placement.box[1] = 20;
  placement.box[2] = 100;
  placement.box[3] = 50;
  placement.rotationDeg = 30;

  display::TextFrameLayout text;
  text.box[0] = 10;
  text.box[1] = 20;
  text.box[2] = 100;
  text.box[3] = 50;
  display::TextLine line;
  line.x = 0;
  line.y = -30;
  line.width = 40;
  line.height = 20;
  display::GlyphRun run;
  run.x = 5;
  run.width = 200;
  line.runs = {run};
  display::TextLine nan_line;
  nan_line.x = std::numeric_limits<float>::quiet_NaN();
  nan_line.y = 60;
  nan_line.width = 10;
  nan_line.height = 30;
  text.lines = {line, nan_line};

  append_shape_frame(context, "fitting", placement, text);
  text.overflow = true;
  append_shape_frame(context, "overflowing", placement, text);
  append_shape_frame(context, "plain", placement, std::nullopt);
  ASSERT_EQ(context.shapeFrames.size(), 3u);
  const display::ShapeFrame& fitting = context.shapeFrames[0];
  EXPECT_EQ(fitting.rotationDeg, 30);
  EXPECT_TRUE(fitting.text);
  EXPECT_EQ(std::vector<float>(fitting.bounds, fitting.bounds + 4), (std::vector<float>{10, 20, 100, 50}));
  const display::ShapeFrame& grown = context.shapeFrames[1];
  // x from 0 (the line) to 205 (the run), y from -30 to 90 (the NaN line's y
  // extent still counts).
  EXPECT_EQ(std::vector<float>(grown.bounds, grown.bounds + 4), (std::vector<float>{0, -30, 205, 120}));
  EXPECT_EQ(std::vector<float>(grown.box, grown.box + 4), (std::vector<float>{10, 20, 100, 50}));
  EXPECT_FALSE(context.shapeFrames[2].text);
  EXPECT_EQ(context.shapeFrames[2].shapeId, "plain");
}

}  // namespace
}  // namespace vmq::render

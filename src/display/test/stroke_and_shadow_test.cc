// Strokes from outlines and shadows from outer-shadow effects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/paint/stroke_and_shadow.h"
#include "display/test/display_test_support.h"
#include "display/units.h"

namespace vmq::display {
namespace {

using testing::rgb;

// An outline with neither colour nor gradient gives no stroke. A gradient alone gives both a paint
// and a plain colour taken from its stops; once the outline has a colour of its own, that colour
// wins and the paint is gone, although the gradient is still set.
TEST(OutlineToStroke, ColourGradientOrNothing) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::ShapeOutline outline;
  EXPECT_EQ(outline_to_stroke(outline, colors), std::nullopt);
  outline.gradient = drawingml::GradientFill{"linear", 0.0, {{100000, rgb("00FF00")}, {0, rgb("FF0000")}}};
  std::optional<PrimitiveStroke> stroke = outline_to_stroke(outline, colors);
  ASSERT_TRUE(stroke);
  EXPECT_EQ(stroke->color, "#FF0000");  // the first stop once sorted
  ASSERT_TRUE(stroke->paint);
  outline.color = rgb("0000FF");
  stroke = outline_to_stroke(outline, colors);
  EXPECT_EQ(stroke->color, "#0000FF");
  EXPECT_EQ(stroke->paint, std::nullopt);
}

// Widths are in EMU, 9525 to a pixel, so 19050 gives 2. A missing, negative or non-finite width
// gives 1, but zero stays zero, and negative zero counts as zero rather than as negative.
TEST(OutlineToStroke, WidthsDashesAndJoin) {
  const auto colors = drawingml::default_theme_colors();
  struct Case {
    std::optional<double> width;
    float px;
  };
  const Case cases[] = {{std::nullopt, 1},
                        {19050, 2},
                        {0, 0},
                        {-0.0, 0},
                        {-12700, 1},
                        {std::numeric_limits<double>::infinity(), 1},
                        {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    drawingml::ShapeOutline outline;
    // The colour is needed in each case: without it outline_to_stroke returns nothing and the
    // dereference below would be invalid.
    outline.color = rgb("000000");
    outline.width = c.width;
    EXPECT_EQ(outline_to_stroke(outline, colors)->width, c.px);
  }
  drawingml::ShapeOutline outline;
  outline.color = rgb("000000");
  // No style and "solid" both mean undashed; the two other styles tried here, "dash" and "sysDot",
  // both set the same flag.
  EXPECT_FALSE(outline_to_stroke(outline, colors)->dashed);
  outline.style = "solid";
  EXPECT_FALSE(outline_to_stroke(outline, colors)->dashed);
  outline.style = "dash";
  EXPECT_TRUE(outline_to_stroke(outline, colors)->dashed);
  outline.style = "sysDot";
  outline.join = "bevel";
  EXPECT_TRUE(outline_to_stroke(outline, colors)->dashed);
  EXPECT_EQ(outline_to_stroke(outline, colors)->join, "bevel");
}

// A missing end and the kind "none" both give nothing. With a stroke of 4, "sm" gives 2 × 4 = 8
// and "lg" gives 5 × 4 = 20. With a stroke of 1 the floor takes effect, and the default size comes
// to about 7.937.
TEST(LineEnd, SizedFromTheStrokeWidthWithAFloor) {
  EXPECT_EQ(line_end(std::nullopt, 1), std::nullopt);
  EXPECT_EQ(line_end(drawingml::LineEnd{"none", std::nullopt, std::nullopt}, 1), std::nullopt);
  std::optional<PrimitiveLineEnd> end = line_end(drawingml::LineEnd{"triangle", std::nullopt, std::nullopt}, 1);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, "triangle");
  EXPECT_NEAR(end->width, 7.937, 1e-3);
  EXPECT_NEAR(end->length, 7.937, 1e-3);
  end = line_end(drawingml::LineEnd{"arrow", std::string("sm"), std::string("lg")}, 4);
  EXPECT_EQ(end->width, 8);
  EXPECT_EQ(end->length, 20);
}

// Placement of a shape that is in no scaled group: lengths go from EMU straight to pixels, while
// the box is already given in pixels. Rotation and flips keep their defaults, and tests set them
// where needed.
ShadowPlacement top_level(float x, float y, float w, float h) {
  ShadowPlacement placement;
  placement.scaleX = placement.scaleY = kPxPerEmu;
  placement.box[0] = x;
  placement.box[1] = y;
  placement.box[2] = w;
  placement.box[3] = h;
  return placement;
}

// Blur and distance are 38100 / 9525 = 4 pixels, and direction 0 points along x, so dy is 0. An
// alpha of 0.4 is 102 of 255, or 66 in hex. At full scale the box adds nothing to the offset.
TEST(OuterShadow, CentredBlackShadowInPixels) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000", 0.4);
  shadow.blur_radius = 38100;
  shadow.distance = 38100;
  shadow.direction = 0;
  shadow.alignment = "ctr";
  std::optional<PrimitiveShadow> out = outer_shadow_to_shadow(shadow, colors, top_level(10, 20, 100, 50));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->color, "#00000066");
  EXPECT_NEAR(out->blur, 4, 1e-4);
  EXPECT_NEAR(out->dx, 4, 1e-4);
  EXPECT_NEAR(out->dy, 0, 1e-4);
  EXPECT_EQ(out->scaleX, 1);
  EXPECT_TRUE(out->paths.empty());
}

// Each step leaves one cause for the missing shadow: zero alpha, then an opaque colour with a zero
// scale, then a usable scale with no colour.
TEST(OuterShadow, TransparentOrZeroScaleGivesNone) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000", 0.0);
  EXPECT_EQ(outer_shadow_to_shadow(shadow, colors, top_level(0, 0, 10, 10)), std::nullopt);
  shadow.color = rgb("000000");
  shadow.scale_y = 0;
  EXPECT_EQ(outer_shadow_to_shadow(shadow, colors, top_level(0, 0, 10, 10)), std::nullopt);
  shadow.scale_y = std::numeric_limits<double>::infinity();  // read as 1
  EXPECT_TRUE(outer_shadow_to_shadow(shadow, colors, top_level(0, 0, 10, 10)));
  shadow.color.reset();
  EXPECT_EQ(outer_shadow_to_shadow(shadow, colors, top_level(0, 0, 10, 10)), std::nullopt);
}

// Scaling works from the slide's origin, so the offset has to bring the anchor back to its place:
// anchor × (1 − scale). For "r" that is (140 × 0.5, 70 × 0.5) = (70, 35). An empty alignment uses
// the middle of the bottom edge.
TEST(OuterShadow, ScaledAnchorsMoveTheOffset) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000");
  shadow.scale_x = shadow.scale_y = 0.5;
  struct Case {
    const char* alignment;
    float dx, dy;
  };
  // Box (40, 60, 100, 20): anchors tl (40, 60), empty (90, 80), r (140, 70).
  const Case cases[] = {{"tl", 20, 30}, {"", 45, 40}, {"r", 70, 35}, {"ctr", 45, 35}, {"t", 45, 30}, {"br", 70, 40}};
  for (const Case& c : cases) {
    shadow.alignment = c.alignment;
    std::optional<PrimitiveShadow> out = outer_shadow_to_shadow(shadow, colors, top_level(40, 60, 100, 20));
    ASSERT_TRUE(out) << c.alignment;
    EXPECT_NEAR(out->dx, c.dx, 1e-4) << c.alignment;
    EXPECT_NEAR(out->dy, c.dy, 1e-4) << c.alignment;
    EXPECT_EQ(out->scaleX, 0.5f);
  }
}

// A horizontal flip turns the offset of (10, 0) into (-10, 0), and a turn of 90 degrees makes it
// (0, 10), which points down because y grows downwards.
TEST(OuterShadow, RotatesAndFlipsOnlyWithTheShape) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000");
  shadow.distance = 95250;  // 10 px along +x
  ShadowPlacement placement = top_level(0, 0, 10, 10);
  placement.flipH = true;
  EXPECT_NEAR(outer_shadow_to_shadow(shadow, colors, placement)->dx, -10, 1e-4);
  placement.flipH = false;
  placement.rotationDeg = 90;
  std::optional<PrimitiveShadow> turned = outer_shadow_to_shadow(shadow, colors, placement);
  EXPECT_NEAR(turned->dx, 0, 1e-4);
  EXPECT_NEAR(turned->dy, 10, 1e-4);
  // The placement still has its 90 degree rotation and gets the flip back as well, so an unchanged
  // dx of 10 shows that both are ignored.
  shadow.rotate_with_shape = false;
  placement.flipH = true;
  EXPECT_NEAR(outer_shadow_to_shadow(shadow, colors, placement)->dx, 10, 1e-4);
}

// At a scale of 1 the 64-bit extremes, about 9.2e18, are limited to 1e12, and the distance keeps
// its sign.
TEST(OuterShadow, ExtremeValuesAreClampedOrZeroed) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000");
  shadow.blur_radius = std::numeric_limits<int64_t>::max();
  shadow.distance = std::numeric_limits<int64_t>::min();
  ShadowPlacement placement = top_level(0, 0, 10, 10);
  placement.scaleX = placement.scaleY = 1;
  std::optional<PrimitiveShadow> out = outer_shadow_to_shadow(shadow, colors, placement);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->blur, 1e12f);
  EXPECT_EQ(out->dx, -1e12f);
  // Even the limited 1e12 times 1e30 is 1e42, beyond the largest float of about 3.4e38. The
  // outcome is infinite and becomes 0 instead of being clamped again, so the shadow itself
  // remains, without blur or offset.
  placement.scaleX = placement.scaleY = 1e30f;
  out = outer_shadow_to_shadow(shadow, colors, placement);
  EXPECT_EQ(out->blur, 0);  // infinite after scaling
  EXPECT_EQ(out->dx, 0);
}

}  // namespace
}  // namespace vmq::display

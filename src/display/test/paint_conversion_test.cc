// Colour texts, gradient paints and fill paints from model colours.
#include <gtest/gtest.h>

#include "display/paint/paint_conversion.h"
#include "display/test/display_test_support.h"

namespace vmq::display {
namespace {

using testing::rgb;

// A colour naming neither digits nor a slot does not resolve.
drawingml::ColorValue unresolved() { return drawingml::ColorValue{}; }

// Names a theme slot and gives no digits, so the colour resolves only through the theme colours
// passed to the conversion.
drawingml::ColorValue theme_slot(const char* name) {
  drawingml::ColorValue color;
  color.theme_color = name;
  return color;
}

// Digits come out in upper case, and alpha is added as two more digits only when it is below 1. An
// alpha of 0.5 gives 0.5 × 255 = 127.5, rounded to 128, which is 80 in hex. An unresolved colour
// and a null pointer both give no text.
TEST(ColorText, OpaqueSevenCharactersAlphaNine) {
  const auto colors = drawingml::default_theme_colors();
  struct Case {
    drawingml::ColorValue color;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {rgb("FF0000"), "#FF0000"},
      {rgb("ff8800"), "#FF8800"},
      {rgb("FF0000", 0.5), "#FF000080"},
      {rgb("FF0000", 1.0), "#FF0000"},
      {rgb("00FF00", 0.0), "#00FF0000"},
      {theme_slot("accent1"), "#4472C4"},
      {unresolved(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(color_text(&c.color, colors), c.text);
  EXPECT_EQ(color_text(nullptr, colors), std::nullopt);
}

// Source positions run from 0 to 100000 and are divided down to 0 to 1, so 50000 becomes 0.5. The
// stops are given out of order to show the sorting, and the type "shape" comes out as linear.
TEST(GradientPaint, StopsSortedClampedAndUnresolvedSkipped) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::GradientFill gradient;
  gradient.type = "shape";
  gradient.stops = {{100000, rgb("0000FF")}, {0, rgb("FF0000")}, {50000, rgb("00FF00")}};
  std::optional<Paint> paint = gradient_paint(gradient, colors);
  ASSERT_TRUE(paint && paint->gradient());
  EXPECT_EQ(paint->gradient()->gradientType, GradientType::linear);
  EXPECT_EQ(paint->gradient()->angleDeg, std::nullopt);
  ASSERT_EQ(paint->gradient()->stops.size(), 3u);
  EXPECT_EQ(paint->gradient()->stops[0], (PaintStop{0, "#FF0000"}));
  EXPECT_EQ(paint->gradient()->stops[1], (PaintStop{0.5f, "#00FF00"}));
  EXPECT_EQ(paint->gradient()->stops[2], (PaintStop{1, "#0000FF"}));

  gradient.type = "radial";
  gradient.angle = 45;
  // Only the first stop has a colour that resolves, so the other two are dropped. Its position of
  // 120000 would be 1.2 and is clamped to 1.
  gradient.stops = {{120000, rgb("0000FF")}, {-5, unresolved()}, {30000, unresolved()}};
  paint = gradient_paint(gradient, colors);
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->gradient()->gradientType, GradientType::radial);
  EXPECT_EQ(paint->gradient()->angleDeg, 45.0f);
  ASSERT_EQ(paint->gradient()->stops.size(), 1u);
  EXPECT_EQ(paint->gradient()->stops[0].position, 1.0f);

  // When no stop survives there is no gradient at all, rather than one with an empty list;
  // fill_paint relies on this to fall back to the colour.
  gradient.stops = {{0, unresolved()}};
  EXPECT_EQ(gradient_paint(gradient, colors), std::nullopt);
}

// The sort has to be stable. Black at 0 moves to the front, and the two stops at 50000 follow in
// source order; swapping them would turn round the hard colour edge they form.
TEST(GradientPaint, EqualPositionsKeepSourceOrder) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::GradientFill gradient;
  gradient.stops = {{50000, rgb("111111")}, {0, rgb("000000")}, {50000, rgb("222222")}};
  std::optional<Paint> paint = gradient_paint(gradient, colors);
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->gradient()->stops[1].color, "#111111");
  EXPECT_EQ(paint->gradient()->stops[2].color, "#222222");
}

TEST(FillPaint, GradientThenColorThenNone) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::ShapeFill fill;
  fill.type = "solid";
  fill.color = rgb("123456");
  EXPECT_EQ(fill_paint(&fill, colors), Paint(SolidPaint{"#123456"}));
  fill.gradient = drawingml::GradientFill{"linear", std::nullopt, {{0, unresolved()}}};
  EXPECT_EQ(fill_paint(&fill, colors), Paint(SolidPaint{"#123456"}));  // a gradient without stops falls back
  // Colour and gradient both stay set here, so this shows that the type "none" outranks them.
  fill.type = "none";
  EXPECT_EQ(fill_paint(&fill, colors), std::nullopt);
  EXPECT_EQ(fill_paint(nullptr, colors), std::nullopt);
}

// The length matters as well as the ending: "#FFFF00" also ends in 00, but it has seven
// characters, and those digits are its blue part, not an alpha.
TEST(TransparentColor, NineCharactersEndingInZeroAlpha) {
  EXPECT_TRUE(is_transparent_color("#FFFFFF00"));
  EXPECT_FALSE(is_transparent_color("#FFFFFF01"));
  EXPECT_FALSE(is_transparent_color("#FFFF00"));
}

}  // namespace
}  // namespace vmq::display

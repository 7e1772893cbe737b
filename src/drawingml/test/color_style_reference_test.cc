#include <gtest/gtest.h>

#include <vector>

#include "drawingml/color/color_resolution.h"
#include "drawingml/theme_defaults/style_matrix.h"

namespace vmq::drawingml {
namespace {

ColorValue theme_color(const char* name) {
  ColorValue c;
  c.theme_color = name;
  return c;
}

ShapeFill solid(ColorValue c) { return ShapeFill{"solid", c, {}}; }

StyleReference reference(uint32_t index, std::optional<ColorValue> color) {
  return StyleReference{index, color};
}

class StyleReferenceTest : public ::testing::Test {
 protected:
  StyleReferenceTest() {
    ColorValue modulated = theme_color("phClr");
    modulated.luminance_modulation = 0.5;
    modulated.alpha = 0.5;
    fills = {solid(theme_color("phClr")), std::nullopt, solid(modulated)};

    GradientFill gradient{"linear", 90.0, {}};
    for (const char* shade : {"40", "80", "FF"}) {
      ColorValue stop = theme_color("phClr");
      stop.theme_shade = shade;
      gradient.stops.push_back({0, stop});
    }
    background = {ShapeFill{"gradient", std::nullopt, gradient}, solid(theme_color("accent2")),
                  solid(theme_color("phClr"))};
  }

  StyleMatrixView matrix() const { return {fills, background}; }

  std::vector<std::optional<ShapeFill>> fills;
  std::vector<std::optional<ShapeFill>> background;
};

TEST_F(StyleReferenceTest, NoneIndexes) {
  for (uint32_t index : {0u, 1000u}) {
    ShapeFill fill = resolve_style_reference(matrix(), reference(index, theme_color("accent1")),
                                             nullptr);
    EXPECT_EQ(fill, (ShapeFill{"none", {}, {}})) << index;
  }
}

TEST_F(StyleReferenceTest, PlaceholderReplacesPhClr) {
  ShapeFill fill = resolve_style_reference(matrix(), reference(1, theme_color("accent1")), nullptr);
  EXPECT_EQ(fill.type, "solid");
  ASSERT_TRUE(fill.color);
  EXPECT_EQ(fill.color->rgb, "4472C4");

  ColorValue dimmed = theme_color("accent1");
  dimmed.luminance_modulation = 0.75;
  dimmed.alpha = 0.25;
  ShapeFill own = resolve_style_reference(matrix(), reference(3, dimmed), nullptr);
  ASSERT_TRUE(own.color);
  EXPECT_EQ(own.color->rgb, "2F5597");
  EXPECT_EQ(own.color->luminance_modulation, 0.5);  // the style's own, on top
  EXPECT_EQ(own.color->alpha, 0.5);                 // the style's own alpha wins
}

TEST_F(StyleReferenceTest, BackgroundGradientStops) {
  ShapeFill fill = resolve_style_reference(matrix(), reference(1001, theme_color("accent1")),
                                           nullptr);
  ASSERT_TRUE(fill.gradient);
  ASSERT_EQ(fill.gradient->stops.size(), 3u);
  const char* shades[] = {"40", "80", "FF"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fill.gradient->stops[i].color.rgb, "4472C4");
    EXPECT_FALSE(fill.gradient->stops[i].color.theme_color);
    EXPECT_EQ(fill.gradient->stops[i].color.theme_shade, shades[i]);
  }
}

TEST_F(StyleReferenceTest, MissingEntriesGiveThePlaceholderAsSolid) {
  // Past the end of the background list, and an unreadable (absent) entry.
  for (uint32_t index : {1004u, 2u, 50u}) {
    ShapeFill fill = resolve_style_reference(matrix(), reference(index, theme_color("accent1")),
                                             nullptr);
    EXPECT_EQ(fill.type, "solid") << index;
    ASSERT_TRUE(fill.color) << index;
    EXPECT_EQ(fill.color->rgb, "4472C4") << index;
  }
  ShapeFill bare = resolve_style_reference(matrix(), reference(50, std::nullopt), nullptr);
  EXPECT_EQ(bare, (ShapeFill{"solid", {}, {}}));
}

TEST_F(StyleReferenceTest, WithoutReferenceColourPhClrStays) {
  ShapeFill fill = resolve_style_reference(matrix(), reference(1, std::nullopt), nullptr);
  ASSERT_TRUE(fill.color);
  EXPECT_EQ(fill.color->theme_color, "phClr");
  EXPECT_EQ(resolve_color_hex(&*fill.color, nullptr), "#000000");
}

}  // namespace
}  // namespace vmq::drawingml

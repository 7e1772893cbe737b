#include "drawingml/color/placeholder_color.h"

#include <gtest/gtest.h>

#include "drawingml/color/color_resolution.h"

namespace vmq::drawingml {
namespace {

ColorValue theme(const char* name) {
  ColorValue c;
  c.theme_color = name;
  return c;
}

TEST(PlaceholderColor, ResolvesTheReferenceOnce) {
  ColorValue accent = theme("accent1");
  accent.luminance_modulation = 0.75;
  accent.alpha = 0.25;
  std::optional<ColorValue> ph = placeholder_color(&accent, nullptr);
  ASSERT_TRUE(ph);
  EXPECT_EQ(ph->rgb, "2F5597");
  EXPECT_EQ(ph->alpha, 0.25);
  EXPECT_FALSE(ph->luminance_modulation);
  EXPECT_FALSE(ph->theme_color);

  EXPECT_FALSE(placeholder_color(nullptr, nullptr));
  ColorValue broken;
  broken.rgb = "xyz";
  EXPECT_FALSE(placeholder_color(&broken, nullptr));
}

TEST(PlaceholderColor, SubstitutionKeepsTheStyleTransforms) {
  ColorValue reference = theme("accent1");
  reference.luminance_modulation = 0.75;
  reference.alpha = 0.25;
  const std::optional<ColorValue> ph = placeholder_color(&reference, nullptr);

  ColorValue style = theme("phClr");
  style.luminance_modulation = 0.5;
  style.alpha = 0.5;
  style.is_auto = true;
  std::optional<ColorValue> out = substitute_placeholder_color(&style, &*ph);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->rgb, "2F5597");
  EXPECT_FALSE(out->theme_color);
  EXPECT_FALSE(out->is_auto);
  EXPECT_EQ(out->luminance_modulation, 0.5);  // applies on top of the placeholder
  EXPECT_EQ(out->alpha, 0.5);                 // the style's own alpha wins

  ColorValue plain = theme("phClr");
  plain.theme_shade = "80";
  std::optional<ColorValue> shaded = substitute_placeholder_color(&plain, &*ph);
  ASSERT_TRUE(shaded);
  EXPECT_EQ(shaded->alpha, 0.25);  // no own alpha: the placeholder's
  EXPECT_EQ(shaded->theme_shade, "80");

  // Without a placeholder "phClr" stays and later resolves to black.
  std::optional<ColorValue> kept = substitute_placeholder_color(&plain, nullptr);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->theme_color, "phClr");
  ColorValue unshaded = theme("phClr");
  EXPECT_EQ(resolve_color_hex(&unshaded, nullptr), "#000000");

  ColorValue other = theme("accent2");
  EXPECT_EQ(substitute_placeholder_color(&other, &*ph), other);
  EXPECT_FALSE(substitute_placeholder_color(nullptr, &*ph));
}

}  // namespace
}  // namespace vmq::drawingml

#include "drawingml/color/color_resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vmq::drawingml {
namespace {

ColorValue rgb(const char* text) {
  ColorValue c;
  c.rgb = text;
  return c;
}

ColorValue theme(const char* name) {
  ColorValue c;
  c.theme_color = name;
  return c;
}

struct HexCase {
  const char* label;
  ColorValue color;
  std::optional<std::string> expected;
};

ColorValue with_lum(ColorValue c, std::optional<double> mod, std::optional<double> off = {}) {
  c.luminance_modulation = mod;
  c.luminance_offset = off;
  return c;
}

ColorValue with_sat(ColorValue c, double mod) {
  c.saturation_modulation = mod;
  return c;
}

ColorValue with_shade(ColorValue c, const char* shade) {
  c.theme_shade = shade;
  return c;
}

ColorValue with_tint(ColorValue c, const char* tint) {
  c.theme_tint = tint;
  return c;
}

TEST(ColorResolution, ResolvesAgainstDefaultScheme) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<HexCase> cases = {
      {"lower case rgb with hash", rgb("#ff8800"), "#FF8800"},
      {"rgb without hash", rgb("ff8800"), "#FF8800"},
      {"four digits", rgb("FF88"), std::nullopt},
      {"five digits after hash", rgb("#FF880"), std::nullopt},
      {"plus sign takes a digit slot", rgb("+FF880"), "#0FF880"},
      {"non-hex digit", rgb("12345G"), std::nullopt},
      {"empty rgb", rgb(""), std::nullopt},
      {"minus sign", rgb("-FF880"), std::nullopt},
      {"accent1 default", theme("accent1"), "#4472C4"},
      {"background2 default", theme("background2"), "#E7E6E6"},
      {"unknown theme name", theme("tx1"), "#000000"},
      {"placeholder colour", theme("phClr"), "#000000"},
      {"shade 80", with_shade(rgb("4472C4"), "80"), "#223962"},
      {"tint 80", with_tint(rgb("4472C4"), "80"), "#A1B8E1"},
      {"unparseable shade ignored", with_shade(rgb("4472C4"), "zz"), "#4472C4"},
      {"shade over 255 ignored", with_shade(rgb("4472C4"), "100"), "#4472C4"},
      {"lumMod 0.5 of white", with_lum(rgb("FFFFFF"), 0.5), "#808080"},
      {"lumMod 0.75", with_lum(rgb("4472C4"), 0.75), "#2F5597"},
      {"lumMod 0.6 lumOff 0.4", with_lum(rgb("4472C4"), 0.6, 0.4), "#8FAADC"},
      {"lumMod 0.5 of accent2", with_lum(rgb("ED7D31"), 0.5), "#843C0B"},
      {"lumMod on theme slot", with_lum(theme("accent1"), 0.75), "#2F5597"},
      {"zero offset skips the round trip", with_lum(rgb("000000"), std::nullopt, 0.0),
       "#000000"},
      {"negative lumMod does not take part", with_lum(rgb("4472C4"), -0.2), "#4472C4"},
      {"negative zero lumMod is zero", with_lum(rgb("4472C4"), -0.0), "#000000"},
      {"NaN lumMod ignored", with_lum(rgb("4472C4"), nan), "#4472C4"},
      {"satMod 0 of red", with_sat(rgb("FF0000"), 0), "#808080"},
      {"lumOff saturates at white", with_lum(rgb("4472C4"), std::nullopt, 5.0), "#FFFFFF"},
      {"shade then tint", with_tint(with_shade(rgb("FFFFFF"), "00"), "00"), "#FFFFFF"},
  };
  for (const HexCase& c : cases) {
    EXPECT_EQ(resolve_color_hex(&c.color, nullptr), c.expected) << c.label;
  }
}

TEST(ColorResolution, NoColourOrNoSourceGivesNothing) {
  EXPECT_EQ(resolve_color_hex(nullptr, nullptr), std::nullopt);
  ColorValue empty;
  EXPECT_EQ(resolve_color_hex(&empty, nullptr), std::nullopt);
  EXPECT_EQ(resolve_color_hex_alpha(&empty, nullptr), std::nullopt);
}

TEST(ColorResolution, UnparseableRgbDoesNotFallBackToTheme) {
  ColorValue c = rgb("nothex");
  c.theme_color = "accent1";
  EXPECT_EQ(resolve_color_hex(&c, nullptr), std::nullopt);
}

TEST(ColorResolution, ThemeSlotsAndColourMap) {
  std::array<std::string_view, kSchemeSlotCount> slots = kDefaultSchemeColors;
  slots[static_cast<size_t>(SchemeSlot::Lt1)] = "102030";
  slots[static_cast<size_t>(SchemeSlot::Accent1)] = "";
  const std::vector<ColorMapEntry> map = {{"text1", "lt1"}};
  const ThemeColorsView view{slots, map};

  ColorValue tx1 = theme("tx1");
  EXPECT_EQ(resolve_color_hex(&tx1, &view), "#102030");
  ColorValue text1 = theme("text1");
  EXPECT_EQ(resolve_color_hex(&text1, &view), "#102030");
  // An empty slot is found and then fails to parse: no colour at all.
  ColorValue accent1 = theme("accent1");
  EXPECT_EQ(resolve_color_hex(&accent1, &view), std::nullopt);
  // A name the theme cannot map falls back to the default table by its own name.
  ColorValue bg1 = theme("bg1");
  EXPECT_EQ(resolve_color_hex(&bg1, &view), "#000000");
}

TEST(ColorResolution, AlphaByte) {
  struct AlphaCase {
    std::optional<double> alpha;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<AlphaCase> cases = {
      {0.5, "#4472C480"}, {1.5, "#4472C4FF"}, {nan, "#4472C4FF"}, {std::nullopt, "#4472C4FF"},
      {-0.25, "#4472C400"}, {-inf, "#4472C4FF"}, {0.0, "#4472C400"}, {1.0, "#4472C4FF"},
  };
  for (const AlphaCase& c : cases) {
    ColorValue color = rgb("4472C4");
    color.alpha = c.alpha;
    EXPECT_EQ(resolve_color_hex_alpha(&color, nullptr), c.expected)
        << (c.alpha ? std::to_string(*c.alpha) : "absent");
  }
  // Alpha plays no part in the six-digit form.
  ColorValue half = rgb("4472C4");
  half.alpha = 0.5;
  EXPECT_EQ(resolve_color_hex(&half, nullptr), "#4472C4");
}

TEST(ColorResolution, HexByteFraction) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {"FF", 1.0},       {"00FF", 1.0},         {"+80", 128 / 255.0}, {"0", 0.0},
      {"ff", 1.0},       {"", std::nullopt},    {"+", std::nullopt},  {"-1", std::nullopt},
      {"100", std::nullopt}, {" 80", std::nullopt}, {"8g", std::nullopt},
      {"00000000000000000000001", 1 / 255.0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hex_byte_fraction(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vmq::drawingml

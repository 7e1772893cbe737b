#include <gtest/gtest.h>

#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {
namespace {

TEST(ThemeColorLookup, DefaultTheme) {
  const ThemeColorsView theme = default_theme_colors();
  struct Case {
    const char* name;
    const char* hex;
  };
  const std::vector<Case> cases = {
      {"accent2", "ED7D31"}, {"text2", "44546A"}, {"background1", "FFFFFF"},
      {"bg1", "000000"},     {"phClr", "000000"}, {"folHlink", "954F72"},
      {"Accent1", "000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(theme_color_hex(theme, c.name), c.hex) << c.name;
}

TEST(ThemeColorLookup, ColourMapAndSlots) {
  std::array<std::string_view, kSchemeSlotCount> slots = kDefaultSchemeColors;
  slots[static_cast<size_t>(SchemeSlot::Lt1)] = "ABCDEF";
  slots[static_cast<size_t>(SchemeSlot::Accent3)] = "";
  const std::vector<ColorMapEntry> map = {{"text1", "lt1"}, {"accent1", "nowhere"}};
  const ThemeColorsView theme{slots, map};

  EXPECT_EQ(theme_color_hex(theme, "tx1"), "ABCDEF");
  EXPECT_EQ(theme_color_hex(theme, "text1"), "ABCDEF");
  EXPECT_EQ(theme_color_hex(theme, "accent3"), "");  // empty slot kept, no default
  EXPECT_EQ(theme_color_hex(theme, "accent1"), "4472C4");  // mapped to no slot
}

TEST(ThemeColorLookup, AliasAndSlotNames) {
  const std::vector<ColorMapEntry> map = {{"background1", "dk1"}};
  EXPECT_EQ(color_map_alias(map, "bg1"), "dk1");
  EXPECT_EQ(color_map_alias({}, "bg1"), "bg1");  // a miss returns the name as given
  EXPECT_EQ(color_map_alias(map, "accent4"), "accent4");
  EXPECT_EQ(scheme_color(kDefaultSchemeColors, "accent1"), "4472C4");
  EXPECT_EQ(scheme_color(kDefaultSchemeColors, "Accent1"), std::nullopt);
  EXPECT_EQ(scheme_color(kDefaultSchemeColors, "tx1"), std::nullopt);
}

}  // namespace
}  // namespace vmq::drawingml

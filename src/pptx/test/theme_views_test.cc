// The default theme records and the adapters from model theme records to the
// views of colour resolution, theme fonts and style references.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drawingml/color/color_resolution.h"
#include "drawingml/theme_defaults/style_matrix.h"
#include "drawingml/theme_defaults/theme_fonts.h"
#include "pptx/model/theme/default_theme.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::pptx {
namespace {

using drawingml::ColorValue;

TEST(DefaultTheme, RecordsHoldTheBuiltInValues) {
  const ThemeColorScheme scheme = default_color_scheme();
  // Slots follow the fixed order dk1, lt1, dk2, lt2, accent1 to accent6, hlink, folHlink, so index
  // 4 is accent1. Values are bare upper-case hex compared as text; the leading # appears only in
  // resolved colours.
  const std::array<std::string, 12> expected = {"000000", "FFFFFF", "44546A", "E7E6E6", "4472C4", "ED7D31",
                                                "A5A5A5", "FFC000", "5B9BD5", "70AD47", "0563C1", "954F72"};
  EXPECT_EQ(scheme.slots, expected);

  const Theme theme = default_theme();
  EXPECT_EQ(theme.name, "Office Theme");
  EXPECT_EQ(theme.color_scheme, scheme);
  EXPECT_TRUE(theme.color_map.empty());
  EXPECT_EQ(theme.font_scheme.major_font, (ThemeFont{"Calibri Light", "", "", {}}));
  EXPECT_EQ(theme.font_scheme.minor_font, (ThemeFont{"Calibri", "", "", {}}));

  const ThemePart part = default_theme_part();
  EXPECT_EQ(part.theme, theme);
  EXPECT_TRUE(part.part_path.empty());
  EXPECT_TRUE(part.format_scheme.empty());
}

TEST(DefaultTheme, EachCallBuildsAFreshValue) {
  Theme first = default_theme();
  // Changes a copy, then asks again: the second call must not see the edit, so callers may alter
  // the returned theme freely.
  first.color_scheme.slots[4] = "123456";
  EXPECT_EQ(default_theme().color_scheme.slots[4], "4472C4");
}

// Adjustments that are not given stay unset. The two numbers are fractions, 0.75 meaning 75
// percent.
ColorValue theme_colour(const char* slot, std::optional<double> lum_mod = {}, std::optional<double> lum_off = {}) {
  ColorValue color;
  color.theme_color = slot;
  color.luminance_modulation = lum_mod;
  color.luminance_offset = lum_off;
  return color;
}

TEST(ThemeColorsView, ResolvesThroughAnAdaptedDefaultTheme) {
  const Theme theme = default_theme();
  const drawingml::ThemeColorsView view = theme_colors_view(theme);
  struct Case {
    ColorValue color;
    const char* expected;
  };
  // Modulation multiplies HSL luminance, and the offset is then added. For accent1, 4472C4, the
  // largest and smallest channels sum to 196 + 68 = 264; times 0.75 that is 198, which is 151 + 47
  // in 2F5597. For the white background1, luminance 1.0 becomes 0.5, or 127.5 rounded to 128,
  // giving 808080.
  const std::vector<Case> cases = {
      {theme_colour("accent1", 0.75), "#2F5597"},
      {theme_colour("accent1", 0.6, 0.4), "#8FAADC"},
      {theme_colour("accent2", 0.5), "#843C0B"},
      {theme_colour("background1", 0.5), "#808080"},
      {theme_colour("text2"), "#44546A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawingml::resolve_color_hex(&c.color, &view), c.expected) << *c.color.theme_color;
  }
}

TEST(ThemeColorsView, UsesTheThemesSlotsAndColourMap) {
  Theme theme = default_theme();
  theme.color_scheme.slots[1] = "102030";  // lt1
  theme.color_scheme.slots[6] = "";        // accent3
  // tx1 and text1 name the same map entry, so both lookups below go to lt1.
  theme.color_map.set("text1", "lt1");
  theme.color_map.set("accent1", "nothing");

  EXPECT_EQ(theme_color_hex(theme, "tx1"), "102030");
  EXPECT_EQ(theme_color_hex(theme, "text1"), "102030");
  EXPECT_EQ(theme_color_hex(theme, "accent3"), "");         // an empty slot is returned as stored
  EXPECT_EQ(theme_color_hex(theme, "accent1"), "4472C4");   // mapped to no slot: the default scheme
  EXPECT_EQ(theme_color_hex(theme, "bg1"), "000000");
  EXPECT_EQ(scheme_color(theme.color_scheme, "lt1"), "102030");
  // Reads the slot by its exact name, with no colour map and no case folding.
  EXPECT_EQ(scheme_color(theme.color_scheme, "Accent1"), std::nullopt);

  // A slide's effective map stands in for the theme's own without a copy.
  ColorMap slide_map;
  // Takes the place of the theme's text1 entry: tx1 now goes to dk2, 44546A, and no longer to lt1,
  // 102030. Since nothing is copied, theme and slide_map must outlive the view.
  slide_map.set("text1", "dk2");
  const drawingml::ThemeColorsView view = theme_colors_view(theme, slide_map);
  const ColorValue text = theme_colour("tx1");
  EXPECT_EQ(drawingml::resolve_color_hex(&text, &view), "#44546A");
  // theme_color_hex returns the empty slot as it is, but full resolution reports no colour.
  const ColorValue empty_slot = theme_colour("accent3");
  EXPECT_EQ(drawingml::resolve_color_hex(&empty_slot, &view), std::nullopt);
}

TEST(ThemeFontsView, FontPerScriptThroughAnAdaptedTheme) {
  Theme theme = default_theme();
  theme.font_scheme.major_font = ThemeFont{"Georgia", "MS Mincho", "", {}};
  theme.font_scheme.major_font.fonts.set("Jpan", "Yu Gothic");
  theme.font_scheme.minor_font = ThemeFont{"Arial", "", "Tahoma", {}};
  const drawingml::ThemeFontsView fonts = theme_fonts_view(theme);

  struct Case {
    const char* reference;
    const char* expected;
  };
  // The minor font has no East Asian face, and the two spellings differ on it: +mn-ea falls back
  // to the Latin Arial, while minorEastAsia returns the empty string. Arial Black is no theme
  // reference and yields Arial, the minor Latin font.
  const Case cases[] = {{"+mj-lt", "Georgia"}, {"+mj-ea", "MS Mincho"}, {"+mn-ea", "Arial"},
                        {"minorEastAsia", ""},  {"minorBidi", "Tahoma"}, {"Arial Black", "Arial"}};
  for (const Case& c : cases) {
    EXPECT_EQ(drawingml::theme_font_for_script(&fonts, c.reference), c.expected) << c.reference;
  }
  // A script entry beats the general East Asian face MS Mincho; a script with no entry takes the
  // Latin face.
  EXPECT_EQ(drawingml::major_theme_typeface(&fonts, "Jpan"), "Yu Gothic");
  EXPECT_EQ(drawingml::major_theme_typeface(&fonts, "Hang"), "Georgia");

  const Theme defaults = default_theme();
  const drawingml::ThemeFontsView default_fonts = theme_fonts_view(defaults);
  EXPECT_EQ(drawingml::theme_font_for_script(&default_fonts, "+mj-lt"), "Calibri Light");
  EXPECT_EQ(drawingml::theme_font_for_script(&default_fonts, "+mn-lt"), "Calibri");
}

TEST(StyleMatrixView, ReferencesPickEntriesByPosition) {
  ThemePart part = default_theme_part();
  drawingml::ShapeFill placeholder_fill{"solid", theme_colour("phClr"), std::nullopt};
  // The empty second entry holds its place, so that a later index still finds its own fill.
  part.format_scheme.fills = {drawingml::ShapeFill{"solid", theme_colour("accent2"), std::nullopt}, std::nullopt,
                              placeholder_fill};
  part.format_scheme.background_fills = {drawingml::ShapeFill{"none", std::nullopt, std::nullopt}};
  const drawingml::StyleMatrixView matrix = style_matrix_view(part);
  ASSERT_EQ(matrix.fills.size(), 3u);
  ASSERT_EQ(matrix.background_fills.size(), 1u);

  const drawingml::ThemeColorsView colors = theme_colors_view(part.theme);
  drawingml::StyleReference reference;
  // Indices count from 1, so 3 picks placeholder_fill.
  reference.index = 3;
  reference.color = theme_colour("accent1", 0.75);
  const drawingml::ShapeFill resolved = drawingml::resolve_style_reference(matrix, reference, &colors);
  EXPECT_EQ(resolved.type, "solid");
  ASSERT_TRUE(resolved.color);
  EXPECT_EQ(resolved.color->rgb, "2F5597");  // the reference colour replaces phClr
  EXPECT_FALSE(resolved.color->theme_color);

  // 1001 picks the first background fill, the only one here, whose type is none.
  reference.index = 1001;
  EXPECT_EQ(drawingml::resolve_style_reference(matrix, reference, &colors).type, "none");
}

}  // namespace
}  // namespace vmq::pptx

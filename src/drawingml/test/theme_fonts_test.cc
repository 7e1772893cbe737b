#include "drawingml/theme_defaults/theme_fonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmq::drawingml {
namespace {

TEST(ThemeFonts, WithoutTheme) {
  EXPECT_EQ(theme_font_for_script(nullptr, "+mj-lt"), "Calibri Light");
  EXPECT_EQ(theme_font_for_script(nullptr, "+mn-ea"), "Calibri");
  EXPECT_EQ(theme_font_for_script(nullptr, ""), "Calibri");
  EXPECT_EQ(theme_font_for_script(nullptr, "majorBidi"), "Calibri Light");
}

TEST(ThemeFonts, ReferencesAgainstATheme) {
  const std::vector<std::pair<std::string, std::string>> scripts = {{"Jpan", "Yu Gothic"}};
  ThemeFontsView theme;
  theme.major = {"Georgia", "MS Mincho", "", scripts};
  theme.minor = {"Arial", "", "Tahoma", {}};

  struct Case {
    const char* reference;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"+mn-ea", "Arial"},          // empty ea falls back to latin in the short form
      {"minorEastAsia", ""},        // no fallback in the long form
      {"+MJ-LT", "Georgia"},        {"mj-lt", "Georgia"},
      {"++mj-cs", "Georgia"},       // empty cs falls back to latin
      {"majorBidi", ""},            {"majorHAnsi", "Georgia"},
      {"majorAscii", "Georgia"},    {"+mj-ea", "MS Mincho"},
      {"minorBidi", "Tahoma"},      {"Arial Black", "Arial"},  // plain text: minor latin
      {"+mn-", "Arial"},            {"mjx-lt", "Arial"},        // dash elsewhere: minor, whole text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme_font_for_script(&theme, c.reference), c.expected) << c.reference;
  }
}

TEST(ThemeFonts, TypefaceKeys) {
  const std::vector<std::pair<std::string, std::string>> scripts = {{"Jpan", "Yu Gothic"}};
  const ThemeFontView font{"", "EA Face", "", scripts};
  EXPECT_EQ(theme_typeface(&font, "latin", "Default"), "Default");  // empty latin
  EXPECT_EQ(theme_typeface(&font, "ea", "Default"), "EA Face");
  EXPECT_EQ(theme_typeface(&font, "cs", "Default"), "");
  EXPECT_EQ(theme_typeface(&font, "Jpan", "Default"), "Yu Gothic");
  EXPECT_EQ(theme_typeface(&font, "Hang", "Default"), "Default");
  EXPECT_EQ(theme_typeface(nullptr, "ea", "Default"), "Default");

  ThemeFontsView empty_major;
  EXPECT_EQ(theme_font_for_script(&empty_major, "+mj-lt"), "Calibri Light");
}

}  // namespace
}  // namespace vmq::drawingml

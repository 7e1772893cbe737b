// Theme font references ("+mj-lt", "+mn-ea", "majorEastAsia", ...) resolved
// to a typeface against a theme's major and minor fonts, over a plain view of
// the theme's font scheme.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vmq::drawingml {

// One theme font: typefaces for Latin, East Asian and complex-script text
// (empty when the theme gives none), plus typefaces per script tag.
struct ThemeFontView {
  std::string_view latin;
  std::string_view ea;
  std::string_view cs;
  std::span<const std::pair<std::string, std::string>> fonts;
};

struct ThemeFontsView {
  ThemeFontView major;
  ThemeFontView minor;
};

// Typeface for a script key ("latin", "ea", "cs" or a script tag); `font` may
// be null (no theme), giving `default_name`.
std::string theme_typeface(const ThemeFontView* font, std::string_view key,
                           std::string_view default_name);
std::string major_theme_typeface(const ThemeFontsView* theme, std::string_view key);
std::string minor_theme_typeface(const ThemeFontsView* theme, std::string_view key);

// A reference or plain text (read as a minor-font reference) to a typeface.
std::string theme_font_for_script(const ThemeFontsView* theme, std::string_view reference);

}  // namespace vmq::drawingml

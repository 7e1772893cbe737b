// What text layout reads of a slide's theme: its colours (with the colour
// map in force) and its major and minor fonts. Both borrow the theme.
#pragma once

#include "drawingml/theme_defaults/default_scheme.h"
#include "drawingml/theme_defaults/theme_fonts.h"

namespace vmq::text {

struct TextTheme {
  drawingml::ThemeColorsView colors;
  drawingml::ThemeFontsView fonts;
};

}  // namespace vmq::text

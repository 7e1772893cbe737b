#include "pptx/model/theme/default_theme.h"

#include <string>

#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::pptx {

ThemeColorScheme default_color_scheme() {
  ThemeColorScheme scheme;
  for (size_t slot = 0; slot < scheme.slots.size(); ++slot)
    scheme.slots[slot] = std::string(drawingml::kDefaultSchemeColors[slot]);
  return scheme;
}

Theme default_theme() {
  Theme theme;
  theme.name = std::string(drawingml::kDefaultThemeName);
  theme.color_scheme = default_color_scheme();
  theme.font_scheme.major_font.latin = std::string(drawingml::kDefaultMajorLatinFont);
  theme.font_scheme.minor_font.latin = std::string(drawingml::kDefaultMinorLatinFont);
  return theme;
}

ThemePart default_theme_part() {
  ThemePart part;
  part.theme = default_theme();
  return part;
}

}  // namespace vmq::pptx

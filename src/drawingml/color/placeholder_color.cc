#include "drawingml/color/placeholder_color.h"

#include <string_view>

#include "drawingml/color/color_resolution.h"

namespace vmq::drawingml {

std::optional<ColorValue> placeholder_color(const ColorValue* reference,
                                            const ThemeColorsView* theme) {
  if (!reference) return std::nullopt;
  std::optional<std::string> hex = resolve_color_hex(reference, theme);
  if (!hex) return std::nullopt;
  std::string_view digits = *hex;
  while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  ColorValue out;
  out.rgb = std::string(digits);
  out.alpha = reference->alpha;
  return out;
}

std::optional<ColorValue> substitute_placeholder_color(const ColorValue* color,
                                                       const ColorValue* placeholder) {
  if (!color) return std::nullopt;
  ColorValue out = *color;
  if (color->theme_color == "phClr" && placeholder) {
    out.rgb = placeholder->rgb;
    out.theme_color.reset();
    out.alpha = color->alpha ? color->alpha : placeholder->alpha;
    out.is_auto.reset();
  }
  return out;
}

}  // namespace vmq::drawingml

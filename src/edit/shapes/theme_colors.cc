/*
 * Resolves an optional colour to hex text: the Theme overload makes a view of the theme's colours
 * and passes it to the other overload.
 */
#include "edit/shapes/theme_colors.h"

#include "drawingml/color/color_resolution.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::edit {

std::optional<std::string> resolve_theme_color(const std::optional<drawingml::ColorValue>& color,
                                               const pptx::Theme& theme) {
  // Returns early so that no view is made for an absent colour.
  if (!color) return std::nullopt;
  return resolve_theme_color(color, pptx::theme_colors_view(theme));
}

std::optional<std::string> resolve_theme_color(const std::optional<drawingml::ColorValue>& color,
                                               const drawingml::ThemeColorsView& colors) {
  if (!color) return std::nullopt;
  return drawingml::resolve_color_hex(&*color, &colors);
}

}  // namespace vmq::edit

#include "pptx/model/theme/theme_views.h"

namespace vmq::pptx {

std::array<std::string_view, drawingml::kSchemeSlotCount> scheme_slot_texts(const ThemeColorScheme& scheme) {
  static_assert(std::tuple_size_v<decltype(scheme.slots)> == drawingml::kSchemeSlotCount);
  std::array<std::string_view, drawingml::kSchemeSlotCount> texts;
  for (size_t slot = 0; slot < texts.size(); ++slot) texts[slot] = scheme.slots[slot];
  return texts;
}

drawingml::ThemeColorsView theme_colors_view(const Theme& theme) {
  return theme_colors_view(theme, theme.color_map);
}

drawingml::ThemeColorsView theme_colors_view(const Theme& theme, const ColorMap& color_map) {
  return drawingml::ThemeColorsView{scheme_slot_texts(theme.color_scheme), color_map.entries()};
}

drawingml::ThemeFontView theme_font_view(const ThemeFont& font) {
  return drawingml::ThemeFontView{font.latin, font.ea, font.cs, font.fonts.entries()};
}

drawingml::ThemeFontsView theme_fonts_view(const ThemeFontScheme& scheme) {
  return drawingml::ThemeFontsView{theme_font_view(scheme.major_font), theme_font_view(scheme.minor_font)};
}

drawingml::StyleMatrixView style_matrix_view(const ThemeFormatScheme& scheme) {
  return drawingml::StyleMatrixView{scheme.fills, scheme.background_fills};
}

std::optional<std::string_view> scheme_color(const ThemeColorScheme& scheme, std::string_view name) {
  const std::optional<drawingml::SchemeSlot> slot = drawingml::scheme_slot(name);
  if (!slot) return std::nullopt;
  return std::string_view(scheme.slots[static_cast<size_t>(*slot)]);
}

std::string theme_color_hex(const Theme& theme, std::string_view name) {
  return drawingml::theme_color_hex(theme_colors_view(theme), name);
}

}  // namespace vmq::pptx

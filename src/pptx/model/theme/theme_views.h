// Adapters from the model's theme records to the plain views that colour
// resolution, theme fonts and style references take. A view borrows the
// record's texts and lists: it is valid only while the record lives and is
// not changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/theme_defaults/default_scheme.h"
#include "drawingml/theme_defaults/style_matrix.h"
#include "drawingml/theme_defaults/theme_fonts.h"
#include "pptx/model/package/slide_parts.h"

namespace vmq::pptx {

// The twelve slot texts of a scheme, in slot order.
std::array<std::string_view, drawingml::kSchemeSlotCount> scheme_slot_texts(const ThemeColorScheme& scheme);

// The theme's colours with its own colour map.
drawingml::ThemeColorsView theme_colors_view(const Theme& theme);
// The theme's colours with the colour map in force for a slide instead of
// the theme's own (no copy of the theme needed).
drawingml::ThemeColorsView theme_colors_view(const Theme& theme, const ColorMap& color_map);

drawingml::ThemeFontView theme_font_view(const ThemeFont& font);
drawingml::ThemeFontsView theme_fonts_view(const ThemeFontScheme& scheme);
inline drawingml::ThemeFontsView theme_fonts_view(const Theme& theme) { return theme_fonts_view(theme.font_scheme); }

// The fill and background-fill style lists, positions kept.
drawingml::StyleMatrixView style_matrix_view(const ThemeFormatScheme& scheme);
inline drawingml::StyleMatrixView style_matrix_view(const ThemePart& part) {
  return style_matrix_view(part.format_scheme);
}

// The name lookups on model records: a scheme slot by colour name (as
// stored, possibly empty), and the six digits of a named theme colour.
std::optional<std::string_view> scheme_color(const ThemeColorScheme& scheme, std::string_view name);
std::string theme_color_hex(const Theme& theme, std::string_view name);

}  // namespace vmq::pptx

/*
 * Resolves chart text properties to pixel styles and estimates text widths without a font. Sizes
 * and spacing are converted and clamped here, while unset or unusable fields fall back to
 * defaults.
 */
#include "render/chart/text_style.h"

#include <algorithm>
#include <cmath>

#include "text/support/unicode.h"

namespace vmq::render::chart {

ChartTextStyle chart_text_style(const TextPropsView& view, double default_size, uint16_t default_weight) {
  ChartTextStyle style;
  // 12 pt becomes 16 px. The default size is already in pixels and is not clamped.
  style.size = view.size_pt && *view.size_pt > 0 && std::isfinite(*view.size_pt)
                   ? std::clamp(*view.size_pt * 4.0 / 3.0, 1.0, 400.0)
                   : default_size;
  style.letter_spacing = view.spacing_pt && std::isfinite(*view.spacing_pt)
                             ? std::clamp(*view.spacing_pt * 4.0 / 3.0, -400.0, 400.0)
                             : 0.0;
  if (view.font && !view.font->empty()) style.family = *view.font;
  // An explicit false gives 400 even where the role's default is heavier.
  style.weight = view.bold ? (*view.bold ? 700 : 400) : default_weight;
  style.italic = view.italic.value_or(false);
  if (view.color && !view.color->empty()) style.color = css_color(*view.color);
  return style;
}

size_t char_count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    text::next_code_point(text, pos);
    // Forces at least one byte of progress, so the loop ends on any input.
    if (pos <= at) pos = at + 1;
    ++count;
  }
  return count;
}

double plain_text_width(std::string_view text, double size, double spacing) {
  const double c = static_cast<double>(char_count(text));
  // Four characters at size 10 with spacing 2 give 20 + 6 = 26.
  return std::max(0.0, 0.5 * size * c + spacing * std::max(c - 1, 0.0));
}

std::string css_color(std::string_view text) {
  if (text.starts_with('#')) return std::string(text);
  return "#" + std::string(text);
}

}  // namespace vmq::render::chart

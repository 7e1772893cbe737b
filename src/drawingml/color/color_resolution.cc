#include "drawingml/color/color_resolution.h"

#include <algorithm>
#include <cmath>

#include "drawingml/color/hsl_transform.h"

namespace vmq::drawingml {
namespace {

using color::Rgb8;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBB", one leading "#" allowed. A "+" may stand first among the six
// characters (an unsigned number's sign), leaving five digits.
std::optional<Rgb8> parse_rgb_text(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  unsigned v = 0;
  for (char c : digits) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return Rgb8{static_cast<int>(v / 65536), static_cast<int>((v / 256) % 256),
              static_cast<int>(v % 256)};
}

// The base colour text: the RGB text when present (even if it then fails to
// parse), else the theme colour through the theme or the default scheme.
std::optional<std::string_view> base_text(const ColorValue& color, const ThemeColorsView* theme) {
  if (color.rgb) return std::string_view(*color.rgb);
  if (!color.theme_color) return std::nullopt;
  const std::string_view name = *color.theme_color;
  if (theme) {
    if (auto slot = scheme_color(theme->slots, color_map_alias(theme->color_map, name))) {
      return *slot;
    }
  }
  if (auto fallback = scheme_color(kDefaultSchemeColors, name)) return *fallback;
  return std::string_view("000000");
}

int to_channel(double v) { return static_cast<int>(std::min(std::max(std::round(v), 0.0), 255.0)); }

void append_hex_byte(std::string& out, int byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[(byte >> 4) & 0xF]);
  out.push_back(kDigits[byte & 0xF]);
}

}  // namespace

std::optional<double> parse_hex_byte_fraction(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned v = 0;
  for (char c : text) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
    if (v > 255) return std::nullopt;
  }
  return v / 255.0;
}

std::optional<std::string> resolve_color_hex(const ColorValue* color,
                                             const ThemeColorsView* theme) {
  if (!color) return std::nullopt;
  std::optional<std::string_view> text = base_text(*color, theme);
  if (!text) return std::nullopt;
  std::optional<Rgb8> rgb = parse_rgb_text(*text);
  if (!rgb) return std::nullopt;

  // Shade scales towards black, then tint towards white.
  if (color->theme_shade) {
    if (auto s = parse_hex_byte_fraction(*color->theme_shade)) {
      for (int& c : *rgb) c = to_channel(c * *s);
    }
  }
  if (color->theme_tint) {
    if (auto t = parse_hex_byte_fraction(*color->theme_tint)) {
      for (int& c : *rgb) c = to_channel(c * *t + (1 - *t) * 255);
    }
  }
  *rgb = color::apply_hsl_transforms(
      *rgb, {color->saturation_modulation, color->luminance_modulation, color->luminance_offset});

  std::string out = "#";
  for (int c : *rgb) append_hex_byte(out, c);
  return out;
}

std::optional<std::string> resolve_color_hex_alpha(const ColorValue* color,
                                                   const ThemeColorsView* theme) {
  std::optional<std::string> hex = resolve_color_hex(color, theme);
  if (!hex) return std::nullopt;
  double a = 1.0;
  if (color->alpha && std::isfinite(*color->alpha) && *color->alpha < 1) a = *color->alpha;
  append_hex_byte(*hex, to_channel(std::min(std::max(a, 0.0), 1.0) * 255));
  return hex;
}

}  // namespace vmq::drawingml

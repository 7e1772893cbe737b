// Colour resolution: a symbolic ColorValue (RGB text or theme slot with tint,
// shade, HSL modulations and alpha) becomes "#RRGGBB" or "#RRGGBBAA" with
// uppercase digits. Pure functions; an unresolvable colour gives nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/color_value.h"
#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {

// `theme` may be null: the built-in default scheme is used then.
std::optional<std::string> resolve_color_hex(const ColorValue* color,
                                             const ThemeColorsView* theme);
// As resolve_color_hex plus the alpha byte ("FF" when no alpha is given).
std::optional<std::string> resolve_color_hex_alpha(const ColorValue* color,
                                                   const ThemeColorsView* theme);

// A hexadecimal byte text ("80", "+0ff", "00FF") as a fraction of 255.
std::optional<double> parse_hex_byte_fraction(std::string_view text);

}  // namespace vmq::drawingml

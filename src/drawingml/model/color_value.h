// ColorValue: a colour as the package states it (RGB text or a theme slot,
// with optional tint, shade, HSL modulations and alpha). Not resolved here.
#pragma once

#include <optional>
#include <string>

namespace vmq::drawingml {

struct ColorValue {
  std::optional<std::string> rgb;          // "RRGGBB"
  std::optional<std::string> theme_color;  // "accent1", "text1", "phClr", ...
  std::optional<std::string> theme_tint;   // two hex digits, "FF" = unchanged
  std::optional<std::string> theme_shade;  // two hex digits, "FF" = unchanged
  std::optional<bool> is_auto;
  std::optional<double> luminance_modulation;   // 1.0 = 100 %
  std::optional<double> luminance_offset;
  std::optional<double> saturation_modulation;
  std::optional<double> alpha;                  // 0 transparent .. 1 opaque

  // Field-wise; NaN compares unequal to everything, itself included.
  bool operator==(const ColorValue&) const = default;
};

}  // namespace vmq::drawingml

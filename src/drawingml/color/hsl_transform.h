// The HSL step of colour resolution: saturation and luminance modulation and
// luminance offset applied to an 8-bit RGB colour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vmq::drawingml::color {

using Rgb8 = std::array<int, 3>;

struct HslTransforms {
  std::optional<double> saturation_modulation;
  std::optional<double> luminance_modulation;
  std::optional<double> luminance_offset;
};

// Unchanged when no transform is valid (modulations must be finite and not
// negative; the offset finite and not zero).
Rgb8 apply_hsl_transforms(Rgb8 rgb, const HslTransforms& transforms);

}  // namespace vmq::drawingml::color

// How a box's aspect ratio turns into the working box of the preset builders,
// and how a builder reads one adjust guide.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/geometry/preset_geometry.h"

namespace vmq::drawingml::preset {

// Working box measured in short sides: a wide box is (r, 1), a tall one
// (1, 1/r). Capped at 1e12 so every later product stays finite.
struct BoxScale {
  double w = 1;
  double h = 1;
};
BoxScale box_scale(double aspect);

// Length factors without cap: a length d in short sides is d / width_factor of
// the width and d / height_factor of the height.
double width_factor(double aspect);
double height_factor(double aspect);

std::optional<double> adjust_value(const PresetAdjusts& adjusts, std::string_view name);

// The guide's value, or `fallback` when absent or not finite, then clamped
// into [lo, hi]. An upper end below lo (a computed end gone negative) is
// raised to lo so the range never inverts.
double read_guide(const PresetAdjusts& adjusts, std::string_view name, double fallback, double lo,
                  double hi);

// Degrees to radians.
constexpr double radians(double degrees) { return degrees * 3.141592653589793 / 180.0; }

}  // namespace vmq::drawingml::preset

// GradientFill and GradientStop: a gradient as the package states it. The
// model keeps any type text, angle and stop positions unchanged and does not
// sort the stops.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/color_value.h"

namespace vmq::drawingml {

struct GradientStop {
  double position = 0;  // 1/100000 of the gradient: 0 start, 100000 end; finite
  ColorValue color;

  bool operator==(const GradientStop&) const = default;
};

struct GradientFill {
  std::string type;             // "linear", "radial", "rectangular", "path", ...
  std::optional<double> angle;  // degrees; linear gradients only
  std::vector<GradientStop> stops;

  bool operator==(const GradientFill&) const = default;
};

}  // namespace vmq::drawingml

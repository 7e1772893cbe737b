// ShapeEffects: the effect list of a shape, picture or text run. The one
// effect the model keeps is an outer shadow; a list without one is still a
// list (and draws nothing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drawingml/model/color_value.h"

namespace vmq::drawingml {

struct OuterShadow {
  std::optional<ColorValue> color;
  int64_t blur_radius = 0;  // EMU
  int64_t distance = 0;     // EMU
  int64_t direction = 0;    // 60000ths of a degree, clockwise from +x
  bool rotate_with_shape = true;
  double scale_x = 1.0;  // factor, 1.0 = 100 %; finite (null does not read back)
  double scale_y = 1.0;
  std::string alignment = "b";  // "tl", "t", "tr", "l", "ctr", "r", "bl", "b", "br"

  bool operator==(const OuterShadow&) const = default;
};

struct ShapeEffects {
  std::optional<OuterShadow> outer_shadow;

  bool operator==(const ShapeEffects&) const = default;
};

}  // namespace vmq::drawingml

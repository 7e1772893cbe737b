// StyleReference and ShapeStyle: ties of a shape or background to the theme's
// style matrix. A reference's colour stands in for "phClr" in the entry it
// selects.
#pragma once

#include <cstdint>
#include <optional>

#include "drawingml/model/color_value.h"

namespace vmq::drawingml {

struct StyleReference {
  // 0 and 1000 select nothing; 1..999 the fill list, 1001.. the background
  // fill list (index - 1001). Kept unchecked.
  uint32_t index = 0;
  std::optional<ColorValue> color;

  bool operator==(const StyleReference&) const = default;
};

struct ShapeStyle {
  std::optional<ColorValue> font_color;
  std::optional<StyleReference> fill;
  std::optional<StyleReference> line;
  bool fill_disabled = false;  // own fill of a kind the model lacks: no fill
  bool line_disabled = false;  // own line fill other than solid/gradient

  bool operator==(const ShapeStyle&) const = default;
};

}  // namespace vmq::drawingml

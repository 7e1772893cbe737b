// PictureCrop: four insets from the edges, in 1/100000 of the width (left,
// right) or height (top, bottom). Values are kept as given, never clamped.
#pragma once

#include <cstdint>

namespace vmq::pptx {

struct PictureCrop {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool is_zero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool operator==(const PictureCrop&) const = default;
};

}  // namespace vmq::pptx

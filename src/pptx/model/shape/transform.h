// ShapeTransform: a shape's box in EMU, its rotation and flips, and for a
// group the child coordinate space its members are placed in.
#pragma once

#include <cstdint>
#include <optional>

namespace vmq::pptx {

struct ShapeTransform {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  double rotation_deg = 0;
  bool flip_h = false;
  bool flip_v = false;
  // Set only when the package gives the shape a child coordinate space.
  std::optional<int64_t> child_x;
  std::optional<int64_t> child_y;
  std::optional<int64_t> child_width;
  std::optional<int64_t> child_height;

  bool operator==(const ShapeTransform&) const = default;
};

}  // namespace vmq::pptx

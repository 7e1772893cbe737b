// Affine transforms and rectangles of the rasteriser. A transform maps
// (x, y) to (sx·x + kx·y + tx, ky·x + sy·y + ty); a * b applies b first.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "raster/core/raster_error.h"

namespace vmq::raster {

struct Transform {
  float sx = 1, kx = 0, ky = 0, sy = 1, tx = 0, ty = 0;

  static Transform scale(float fx, float fy) { return {fx, 0, 0, fy, 0, 0}; }
  static Transform translate(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }

  // Exact equality of all six numbers; NaN equals nothing.
  bool operator==(const Transform&) const = default;

  void apply(double x, double y, double& ox, double& oy) const {
    ox = double(sx) * x + double(kx) * y + double(tx);
    oy = double(ky) * x + double(sy) * y + double(ty);
  }
  bool is_finite() const {
    return std::isfinite(sx) && std::isfinite(kx) && std::isfinite(ky) && std::isfinite(sy) &&
           std::isfinite(tx) && std::isfinite(ty);
  }
  // The inverse, or none when it is singular or not finite.
  std::optional<Transform> inverse() const;
};

Transform operator*(const Transform& a, const Transform& b);

struct Rect {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// (0, 0, width, height), or "invalid rectangle 0,0 {w}x{h}".
RasterResult<Rect> rect_from_size(float width, float height);

// Whether x, y, x + w, y + h make a usable box: finite edges, right ≥ x,
// bottom ≥ y, and sizes below the largest finite f32.
bool is_valid_box(float x, float y, float w, float h);

// The shortest text that reads back as the same f32 ("0", "1.5", "-1").
std::string shortest_f32(float value);

}  // namespace vmq::raster

#include "raster/core/geometry.h"

#include <charconv>
#include <limits>

namespace vmq::raster {

Transform operator*(const Transform& a, const Transform& b) {
  Transform r;
  r.sx = a.sx * b.sx + a.kx * b.ky;
  r.kx = a.sx * b.kx + a.kx * b.sy;
  r.ky = a.ky * b.sx + a.sy * b.ky;
  r.sy = a.ky * b.kx + a.sy * b.sy;
  r.tx = a.sx * b.tx + a.kx * b.ty + a.tx;
  r.ty = a.ky * b.tx + a.sy * b.ty + a.ty;
  return r;
}

std::optional<Transform> Transform::inverse() const {
  double det = double(sx) * sy - double(kx) * ky;
  if (!std::isfinite(det) || det == 0) return std::nullopt;
  double isx = sy / det, ikx = -kx / det, iky = -ky / det, isy = sx / det;
  double itx = -(isx * tx + ikx * ty), ity = -(iky * tx + isy * ty);
  Transform r{float(isx), float(ikx), float(iky), float(isy), float(itx), float(ity)};
  if (!r.is_finite()) return std::nullopt;
  return r;
}

std::string shortest_f32(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

RasterResult<Rect> rect_from_size(float width, float height) {
  constexpr float kMax = std::numeric_limits<float>::max();
  bool ok = std::isfinite(width) && std::isfinite(height) && width >= 0 && height >= 0 && width < kMax &&
            height < kMax;
  if (!ok) {
    return RasterError::failure("invalid rectangle 0,0 " + shortest_f32(width) + "x" + shortest_f32(height));
  }
  return Rect{0, 0, width, height};
}

bool is_valid_box(float x, float y, float w, float h) {
  float right = x + w, bottom = y + h;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(right) || !std::isfinite(bottom)) return false;
  if (right < x || bottom < y) return false;
  constexpr double kMax = std::numeric_limits<float>::max();
  return double(right) - double(x) < kMax && double(bottom) - double(y) < kMax;
}

}  // namespace vmq::raster

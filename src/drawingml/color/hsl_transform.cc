#include "drawingml/color/hsl_transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vmq::drawingml::color {
namespace {

double clamp(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

std::optional<double> valid_modulation(const std::optional<double>& v) {
  if (v && std::isfinite(*v) && *v >= 0) return *v;  // -0.0 passes as 0
  return std::nullopt;
}

std::optional<double> valid_offset(const std::optional<double>& v) {
  if (v && std::isfinite(*v) && *v != 0) return *v;
  return std::nullopt;
}

}  // namespace

Rgb8 apply_hsl_transforms(Rgb8 rgb, const HslTransforms& transforms) {
  const std::optional<double> sat_mod = valid_modulation(transforms.saturation_modulation);
  const std::optional<double> lum_mod = valid_modulation(transforms.luminance_modulation);
  const std::optional<double> lum_off = valid_offset(transforms.luminance_offset);
  if (!sat_mod && !lum_mod && !lum_off) return rgb;

  // To HSL.
  const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  double l = (max + min) * 0.5;
  const double d = max - min;
  double h = 0, s = 0;
  if (d > DBL_EPSILON) {
    s = clamp(d / (1 - std::abs(2 * l - 1)), 0, 1);
    double h6;
    if (max == r) {
      h6 = std::fmod((g - b) / d, 6);
      if (h6 < 0) h6 += 6;
    } else if (max == g) {
      h6 = (b - r) / d + 2;
    } else {
      h6 = (r - g) / d + 4;
    }
    h = h6 * 60;
  }

  // Modulation before offset.
  if (sat_mod) s = clamp(s * *sat_mod, 0, 1);
  if (lum_mod) l = clamp(l * *lum_mod, 0, 1);
  if (lum_off) l = clamp(l + *lum_off, 0, 1);

  // Back to RGB.
  const double c = s * (1 - std::abs(2 * l - 1));
  double hp = std::fmod(h, 360);
  if (hp < 0) hp += 360;
  hp /= 60;
  double m2 = std::fmod(hp, 2);
  if (m2 < 0) m2 += 2;
  const double x = c * (1 - std::abs(m2 - 1));
  const int sector = static_cast<int>(clamp(hp, 0, 255));
  double r1, g1, b1;
  switch (sector) {
    case 0: r1 = c, g1 = x, b1 = 0; break;
    case 1: r1 = x, g1 = c, b1 = 0; break;
    case 2: r1 = 0, g1 = c, b1 = x; break;
    case 3: r1 = 0, g1 = x, b1 = c; break;
    case 4: r1 = x, g1 = 0, b1 = c; break;
    default: r1 = c, g1 = 0, b1 = x; break;
  }
  const double m = l - c * 0.5;
  auto channel = [m](double v) {
    return static_cast<int>(clamp(std::round(clamp(v + m, 0, 1) * 255), 0, 255));
  };
  return {channel(r1), channel(g1), channel(b1)};
}

}  // namespace vmq::drawingml::color

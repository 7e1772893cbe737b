#include "drawingml/geometry/toolkit/box_scale.h"

#include <algorithm>
#include <cmath>

namespace vmq::drawingml::preset {
namespace {

constexpr double kMaxBoxSide = 1e12;

double capped_side(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return 1;
  return std::min(std::max(ratio, 1.0), kMaxBoxSide);
}

double uncapped_factor(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return 1;
  return std::max(ratio, 1.0);
}

}  // namespace

BoxScale box_scale(double aspect) { return {capped_side(aspect), capped_side(1.0 / aspect)}; }

double width_factor(double aspect) { return uncapped_factor(aspect); }
double height_factor(double aspect) { return uncapped_factor(1.0 / aspect); }

std::optional<double> adjust_value(const PresetAdjusts& adjusts, std::string_view name) {
  auto it = adjusts.find(name);
  if (it == adjusts.end()) return std::nullopt;
  return it->second;
}

double read_guide(const PresetAdjusts& adjusts, std::string_view name, double fallback, double lo,
                  double hi) {
  std::optional<double> stored = adjust_value(adjusts, name);
  double v = (stored && std::isfinite(*stored)) ? *stored : fallback;
  return std::min(std::max(v, lo), std::max(hi, lo));
}

}  // namespace vmq::drawingml::preset

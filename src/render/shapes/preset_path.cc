/*
 * Looks up a preset's outline, falling back to a plain rectangle, and works out how far text must
 * stay inside curved outlines. The two functions share no state; the inset is computed from the
 * node's geometry name and adjustments, not from the resolved path.
 */
#include "render/shapes/preset_path.h"

#include <algorithm>
#include <cmath>

#include "drawingml/geometry/preset_geometry.h"

namespace vmq::render {

namespace {

constexpr float kInscribedSquare = 0.29289323f;  // 1 - 1/sqrt(2)
constexpr double kDefaultCornerAdjust = 0.16667;

}  // namespace

PresetPath resolve_preset_path(std::string_view name, const pptx::AdjustValues& adjusts, double aspect) {
  const drawingml::PresetAdjusts preset_adjusts(adjusts.begin(), adjusts.end());
  if (std::optional<drawingml::PathCommands> path = drawingml::preset_shape_paths(name, preset_adjusts, aspect)) {
    return PresetPath{std::move(*path), false};
  }
  // The caller's adjustments belong to the unknown name, so the rectangle is asked for without
  // them.
  std::optional<drawingml::PathCommands> rect = drawingml::preset_shape_paths("rect", {}, aspect);
  return PresetPath{rect ? std::move(*rect) : display::Path{}, true};
}

std::pair<float, float> preset_text_inset(const pptx::ShapeNode* node, float width, float height) {
  const std::string* geometry = nullptr;
  const pptx::AdjustValues* adjusts = nullptr;
  if (const auto* shape = node ? std::get_if<pptx::Shape>(node) : nullptr) {
    geometry = &shape->geometry;
    adjusts = &shape->adjust_values;
  } else if (const auto* picture = node ? std::get_if<pptx::Picture>(node) : nullptr) {
    geometry = &picture->geometry;
    adjusts = &picture->adjust_values;
  } else {
    return {0, 0};
  }
  // The largest rectangle in an ellipse is 1/sqrt(2) of each side; half of the rest goes to each
  // edge. A 200 × 100 ellipse gives about (29.3, 14.6).
  if (*geometry == "ellipse") return {width * kInscribedSquare * 0.5f, height * kInscribedSquare * 0.5f};
  if (*geometry == "roundRect" || *geometry == "round1Rect" || *geometry == "round2SameRect" ||
      *geometry == "round2DiagRect") {
    auto found = adjusts->find("adj");
    const double adj = found == adjusts->end() ? kDefaultCornerAdjust : found->second;
    // A corner radius can take at most half of the shorter side. With the default adjustment, a
    // 200 × 100 box gives 100 × 0.16667 × 0.2929, about 4.9 px on both axes.
    const float corner = static_cast<float>(std::min(std::max(adj, 0.0), 0.5));
    float side = std::min(width, height);
    if (std::isnan(side)) side = width;
    const float inset = side * corner * kInscribedSquare;
    return {inset, inset};
  }
  return {0, 0};
}

}  // namespace vmq::render

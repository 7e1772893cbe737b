// Resolved line and effect properties as display-list strokes and shadows.
#pragma once

#include <optional>

#include "display/records/primitive.h"
#include "drawingml/model/line_end.h"
#include "drawingml/model/shape_effects.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::display {

// The outline's stroke: its colour, or its gradient's first stop colour with
// the gradient as paint; none when neither resolves. Widths are EMU / 9525
// px whatever the placement scale; an absent, negative or non-finite width
// draws 1 px.
std::optional<PrimitiveStroke> outline_to_stroke(const drawingml::ShapeOutline& outline,
                                                 const drawingml::ThemeColorsView& colors);

// An arrow head sized from the stroke width (at least 2.6456692 px): 2, 3
// or 5 times it for "sm", medium and "lg". None for no end or type "none".
std::optional<PrimitiveLineEnd> line_end(const std::optional<drawingml::LineEnd>& end, float stroke_width);

// Where a shadow is cast from: the placement scale (px per EMU) and the
// node's box, rotation and flips.
struct ShadowPlacement {
  float scaleX = 0;
  float scaleY = 0;
  float box[4] = {0, 0, 0, 0};  // x, y, w, h
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
};

// The outer shadow in px; none when its colour does not resolve or is fully
// transparent, or when a scale is exactly 0.
std::optional<PrimitiveShadow> outer_shadow_to_shadow(const drawingml::OuterShadow& shadow,
                                                      const drawingml::ThemeColorsView& colors,
                                                      const ShadowPlacement& placement);

}  // namespace vmq::display

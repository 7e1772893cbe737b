// Style-matrix references: a shape or background that names a theme fill by
// index gets a concrete fill, with the reference's colour standing in for the
// placeholder colour "phClr" inside it.
#pragma once

#include <optional>
#include <span>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/style_reference.h"
#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {

// The theme's fill and background-fill style lists. An entry the fill reader
// could not read stays in place as an absent entry, so positions match.
struct StyleMatrixView {
  std::span<const std::optional<ShapeFill>> fills;
  std::span<const std::optional<ShapeFill>> background_fills;
};

// Index 0 and 1000 give a "none" fill; an index past its list or an absent
// entry gives a "solid" fill of the placeholder colour. `theme` may be null.
ShapeFill resolve_style_reference(const StyleMatrixView& matrix, const StyleReference& reference,
                                  const ThemeColorsView* theme);

}  // namespace vmq::drawingml

// Model colours and gradients as the display list's colour texts and paints.
// Every builder colours through these, so a colour reads the same on a
// shape, a line, a shadow, a table cell and a run of text.
#pragma once

#include <optional>
#include <string>

#include "display/records/paint.h"
#include "drawingml/model/color_value.h"
#include "drawingml/model/gradient_fill.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::display {

// "#RRGGBB" for an opaque colour, "#RRGGBBAA" otherwise (upper-case digits);
// none when there is no colour or it does not resolve against `colors`.
std::optional<std::string> color_text(const drawingml::ColorValue* color, const drawingml::ThemeColorsView& colors);
inline std::optional<std::string> color_text(const std::optional<drawingml::ColorValue>& color,
                                             const drawingml::ThemeColorsView& colors) {
  return color_text(color ? &*color : nullptr, colors);
}

// The gradient with its resolvable stops, positions as fractions clamped to
// 0..1 and sorted (equal positions keep their order); none without a stop
// left. Unknown gradient types draw as linear.
std::optional<Paint> gradient_paint(const drawingml::GradientFill& gradient, const drawingml::ThemeColorsView& colors);

// A fill's paint: its gradient's when that gives one, else its colour as a
// solid paint; none for no fill, a "none" fill or a colour that does not
// resolve.
std::optional<Paint> fill_paint(const drawingml::ShapeFill* fill, const drawingml::ThemeColorsView& colors);

// A colour text that is fully transparent: nine characters ending in "00".
bool is_transparent_color(const std::string& text);

}  // namespace vmq::display

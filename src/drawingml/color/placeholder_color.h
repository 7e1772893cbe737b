// The placeholder colour "phClr" of theme styles: a style reference's colour,
// resolved once, replaces "phClr" inside the referenced style.
#pragma once

#include <optional>

#include "drawingml/model/color_value.h"
#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {

// The reference colour resolved to six digits (its own transforms applied),
// keeping its alpha; nothing when it cannot be resolved. `theme` may be null.
std::optional<ColorValue> placeholder_color(const ColorValue* reference,
                                            const ThemeColorsView* theme);

// A style colour with "phClr" replaced by the placeholder's RGB; the style
// colour's own tint, shade and modulations stay and apply on top, its own
// alpha wins over the placeholder's. Other colours come back unchanged.
std::optional<ColorValue> substitute_placeholder_color(const ColorValue* color,
                                                       const ColorValue* placeholder);

}  // namespace vmq::drawingml

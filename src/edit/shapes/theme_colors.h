// Colours of the live deck resolved against a slide's theme record.
#pragma once

#include <optional>
#include <string>

#include "drawingml/color/color_resolution.h"
#include "drawingml/model/color_value.h"
#include "pptx/model/package/slide_parts.h"

namespace vmq::edit {

// "#RRGGBB" (or "#RRGGBBAA" with an alpha) of the colour, or none when
// there is no colour or it does not resolve.
std::optional<std::string> resolve_theme_color(const std::optional<drawingml::ColorValue>& color,
                                               const pptx::Theme& theme);
std::optional<std::string> resolve_theme_color(const std::optional<drawingml::ColorValue>& color,
                                               const drawingml::ThemeColorsView& colors);

}  // namespace vmq::edit

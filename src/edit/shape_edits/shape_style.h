// The values of fill and outline edits: request colours and strokes turned
// into model fills and outlines, and model values back into what the edit
// records report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/color_value.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "edit/error/edit_error.h"
#include "edit/ops/edit_records.h"
#include "edit/style/shape_stroke.h"

namespace vmq::edit {

// Six hex digits after an optional "#" as an RGB colour of upper-case
// digits; else InvalidGeometry "color {} must be a six-digit hex value".
EditResult<drawingml::ColorValue> parse_edit_color(std::string_view text);

// A solid fill of that colour; none gives the fill of type "none".
EditResult<drawingml::ShapeFill> normalize_fill_color(const std::optional<std::string>& color);

// The fill's colour as the records show it ("#RRGGBB"), none for no fill.
std::optional<std::string> fill_color_hex(const drawingml::ShapeFill& fill, const drawingml::ThemeColorsView& colors);

// The outline a stroke request makes of `existing`: with neither member the
// outline with nothing set; a colour replaces colour and gradient (and gives
// a width of one point when there is none); no colour makes a colourless
// outline black; a width (0 to 1000 pt) replaces the width. Everything else
// of `existing` stays.
EditResult<drawingml::ShapeOutline> normalize_stroke(const std::optional<drawingml::ShapeOutline>& existing,
                                                     const ShapeStroke& stroke);

// The outline's resolved colour and width in points; none without a colour.
std::optional<StrokeView> stroke_view(const drawingml::ShapeOutline& outline, const drawingml::ThemeColorsView& colors);

}  // namespace vmq::edit

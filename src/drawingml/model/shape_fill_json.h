// JSON form of ShapeFill: {"type", "color"?, "gradient"?} (absent parts left
// out), or the array [type, color, gradient] with all three positions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/shape_fill.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::ShapeFill)

namespace vmq::drawingml {

// One fill standing alone in a JSON text (a shape row's "fillJson"); null
// and trailing text are refused.
json::Result<ShapeFill> read_shape_fill_json(std::string_view text);

void write_shape_fill(const ShapeFill& fill, std::string& out);

// The key, then the fill or null; false once the sink refused a piece.
bool write_fill_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ShapeFill>& fill);
// The key and a present fill (a table cell's fill).
bool write_typed_color_field_budgeted(json::Writer& writer, std::string_view key, const ShapeFill& fill);

}  // namespace vmq::drawingml

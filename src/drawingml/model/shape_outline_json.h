// JSON form of ShapeOutline: an object of its eight keys, each written only
// when set ({} for "no line"), or an array of the eight values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawingml/model/shape_outline.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::ShapeOutline)

namespace vmq::drawingml {

// One outline standing alone in a JSON text (a shape row's "outlineJson").
json::Result<ShapeOutline> read_shape_outline_json(std::string_view text);
// A theme's "lines": a JSON array of outlines, null elements refused.
json::Result<std::vector<ShapeOutline>> read_shape_outline_list_json_bytes(std::string_view bytes);

void write_shape_outline(const ShapeOutline& outline, std::string& out);

// The key, then the outline or null; false once the sink refused a piece.
bool write_line_field_budgeted(json::Writer& writer, std::string_view key,
                               const std::optional<ShapeOutline>& outline);

}  // namespace vmq::drawingml

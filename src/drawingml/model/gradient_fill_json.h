// JSON form of GradientFill ({"type","angle"?,"stops"}) and GradientStop
// ({"position","color"}); both also as arrays of exactly their fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/gradient_fill.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::GradientStop)
VMQ_JSON_DECLARE(vmq::drawingml::GradientFill)

namespace vmq::drawingml {

// Reads an optional gradient standing alone in a JSON text; null gives none.
json::Result<std::optional<GradientFill>> read_gradient_fill_json(std::string_view text);
json::Result<std::optional<GradientFill>> read_gradient_fill_json_bytes(std::string_view bytes);

// Appends the "gradient" member (key, colon, object) to an object being
// written; the writer puts the comma before it when needed.
bool write_gradient_fill(json::Writer& writer, const GradientFill& gradient);
void write_gradient_stop_json(const GradientStop& stop, std::string& out);

}  // namespace vmq::drawingml

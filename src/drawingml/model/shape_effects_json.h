// JSON form of ShapeEffects ({"outerShadow"?} or [shadow?]) and OuterShadow
// (an object whose fields are written only when they differ from their
// defaults, or an array of at most eight values).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/shape_effects.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::OuterShadow)
VMQ_JSON_DECLARE(vmq::drawingml::ShapeEffects)

namespace vmq::drawingml {

// Appends the key and the effect list, or null when there is none.
void write_shape_effects(std::string_view key, const std::optional<ShapeEffects>& effects, std::string& out);

// The same member into any writer; false once the sink refused a piece.
bool write_shape_effects_field_budgeted(json::Writer& writer, std::string_view key,
                                        const std::optional<ShapeEffects>& effects);

}  // namespace vmq::drawingml

// JSON form of ColorValue: an object of up to nine keys, each written only
// when set ({} for a colour with nothing set), or an array of five to nine
// values in declaration order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/color_value.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::ColorValue)

namespace vmq::drawingml {

// Appends the compact object; never fails.
void write_color_value(const ColorValue& color, std::string& out);

// One member holding an optional colour: the key, then the colour or null.
// Returns false once the writer's sink refused a piece ("over budget").
bool write_color_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ColorValue>& color);

}  // namespace vmq::drawingml

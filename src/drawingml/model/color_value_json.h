// JSON form of ColorValue: an object of up to nine keys, each written only
// when set ({} for a colour with nothing set), or an array of five to nine
// values in declaration order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/model/color_value.h"
#include "json/codec.h"
#include "json/sorted_value.h"

VMQ_JSON_DECLARE(vmq::drawingml::ColorValue)

namespace vmq::drawingml {

// Appends the compact object, the set fields in declaration order; never
// fails.
void write_color_value_json(const ColorValue& color, std::string& out);

// The same fields as a value for answers assembled before they are written,
// whose objects list their keys in byte order (alpha, auto, ..., themeTint);
// a float that is not finite is null. {} when nothing is set.
json::SortedValue color_value_to_json(const ColorValue& color);

// One member holding an optional colour: the key, then the colour or null.
// Returns false once the writer's sink refused a piece ("over budget").
bool write_color_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ColorValue>& color);

}  // namespace vmq::drawingml

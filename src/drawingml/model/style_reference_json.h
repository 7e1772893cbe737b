// JSON form of StyleReference ({"index","color"?} or [index, color]) and
// ShapeStyle (an object of the set fields and true flags, or an array of
// three to five values).
#pragma once

#include <string>
#include <string_view>

#include "drawingml/model/style_reference.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::StyleReference)
VMQ_JSON_DECLARE(vmq::drawingml::ShapeStyle)

namespace vmq::drawingml {

// Appends the key, a colon and the reference (holders call it only for a
// present reference and place their own comma).
void write_style_reference(std::string_view key, const StyleReference& reference, std::string& out);
// Appends "style": and the style object.
void write_shape_style(const ShapeStyle& style, std::string& out);

}  // namespace vmq::drawingml

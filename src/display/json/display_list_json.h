// The display list's JSON text: compact, keys in the records' order,
// optional members left out rather than written empty, single-precision
// numbers in their shortest form, paths in box units as shortest
// round-trip doubles, NaN and infinities as null.
#pragma once

#include <string>

#include "display/records/display_list.h"
#include "json/writer.h"

namespace vmq::display {

// Appends the whole list to `out`. Cannot fail: `out` grows as needed.
void display_list_json(const DisplayList& list, std::string& out);

// The pieces, each writing one value of the form.
void primitive_json(json::Writer& w, const Primitive& primitive);
void paint_json(json::Writer& w, const Paint& paint);
void stroke_json(json::Writer& w, const PrimitiveStroke& stroke);
void shadow_json(json::Writer& w, const PrimitiveShadow& shadow);
void text_line_json(json::Writer& w, const TextLine& line);

}  // namespace vmq::display

// JSON forms of the shape header, its transform and placeholder, and the
// placeholder's stored text form (a shape row's "placeholderJson").
#pragma once

#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/shape/shape_header.h"

VMQ_JSON_DECLARE(vmq::pptx::ShapeTransform)
VMQ_JSON_DECLARE(vmq::pptx::Placeholder)
VMQ_JSON_DECLARE(vmq::pptx::ShapeHeader)

namespace vmq::pptx {

// All four members, null for an unset one: {"placeholderType":"title","index":null,...}.
void write_placeholder(const Placeholder& placeholder, std::string& out);
// Reads a whole "placeholderJson" text; only white space may surround it.
json::Result<Placeholder> read_placeholder_json(std::string_view text);

}  // namespace vmq::pptx

// JSON form of ParagraphProperties: an object in declaration order with
// "alignment", "level", "marginLeft", "indent", "bullet" and "defaultRun"
// always written (null when unset) and the other keys only when set; also
// an array of exactly sixteen values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/text/paragraph_properties.h"

VMQ_JSON_DECLARE(vmq::pptx::ParagraphProperties)

namespace vmq::pptx {

json::Result<ParagraphProperties> read_paragraph_properties_json_bytes(std::string_view bytes);

void write_paragraph_properties(const ParagraphProperties& properties, std::string& out);
// Charges the record against the writer's sink; false once it refused a piece.
bool write_paragraph_properties_budgeted(json::Writer& writer, const ParagraphProperties& properties);

// The member "tabStops" and the list as an array of integers.
bool write_tab_stops_budgeted(json::Writer& writer, const std::vector<int64_t>& tab_stops);

}  // namespace vmq::pptx

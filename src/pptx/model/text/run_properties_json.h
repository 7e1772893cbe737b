// JSON form of RunProperties: an object in declaration order whose
// "spacingPt", "baselinePct", "caps" and "effects" are left out when absent
// and whose other keys are written as null (never an empty object: an
// unset record is 140 bytes); also an array of 11 or 12 values. TextCaps is
// written as "none", "small" or "all".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/text/run_properties.h"
#include "values/boxed.h"

VMQ_JSON_DECLARE(vmq::pptx::TextCaps)
VMQ_JSON_DECLARE(vmq::pptx::RunProperties)

namespace vmq::pptx {

// The value of a capitals name, or none when it names no value.
std::optional<TextCaps> match_text_caps(std::string_view name);

void write_run_properties_json(const RunProperties& properties, std::string& out);

// Budget-charging members; false once the sink refused a piece.
bool write_run_properties_field_budgeted(json::Writer& writer, std::string_view key,
                                         const Boxed<RunProperties>& properties);
bool write_caps_field_budgeted(json::Writer& writer, std::string_view key, TextCaps caps);

}  // namespace vmq::pptx

// JSON form of TextStyle, the run style of views and requests: an object
// of "bold", "italic", "fontSizePt", "color", "fontFamily", "underline"
// (each always written, null when unset), then "spacingPt", "baselinePct"
// and "caps" (written only when set). Read from an object whose unknown keys
// are skipped, or from an array of six to nine values in that order; "caps"
// is "none", "small" or "all".
#pragma once

#include <optional>
#include <string>

#include "json/codec.h"
#include "pptx/model/views/readout_views.h"

VMQ_JSON_DECLARE(vmq::pptx::TextStyle)

namespace vmq::json {
class FieldReader;  // json/describe.h
}  // namespace vmq::json

namespace vmq::pptx {

// Appends the compact object; never fails.
void write_text_style_json(const TextStyle& style, std::string& out);

// Reads a style from a parsed request value; errors carry no position.
json::Result<TextStyle> read_text_style(const json::Value& value);

// A caps member as requests give it: null (none), a name, or an object
// whose one key is a name and whose value is null or {}. Shared by the
// style and the style patch.
bool read_request_caps(json::FieldReader& reader, std::optional<TextCaps>& out);
bool write_request_caps(json::Writer& writer, const std::optional<TextCaps>& caps);

}  // namespace vmq::pptx

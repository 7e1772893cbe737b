// JSON form of TextRun ({"text","properties","fieldId","fieldType",
// "lineBreak"}, all always written), TextParagraph ({"properties","runs",
// "endProperties"}) and TextStyleSet ({"title","body","other"}); each also
// as an array of exactly its fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/text/text_paragraph.h"

VMQ_JSON_DECLARE(vmq::pptx::TextRun)
VMQ_JSON_DECLARE(vmq::pptx::TextParagraph)
VMQ_JSON_DECLARE(vmq::pptx::TextStyleSet)

namespace vmq::pptx {

// A style set in the middle of the package JSON, as bytes.
json::Result<TextStyleSet> read_text_style_set_json_bytes(std::string_view bytes);

void write_text_paragraph(const TextParagraph& paragraph, std::string& out);
void write_text_run(const TextRun& run, std::string& out);

// Charge one record against the writer's sink; false once it refused a piece.
bool write_text_paragraph_budgeted(json::Writer& writer, const TextParagraph& paragraph);
bool write_text_run_budgeted(json::Writer& writer, const TextRun& run);

}  // namespace vmq::pptx

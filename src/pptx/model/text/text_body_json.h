// JSON form of TextBody: an object in declaration order ("anchor",
// "vertical", "autofit" and the four insets always written, null when
// unset; the other optional keys only when set; "paragraphs" always), or an
// array of fifteen values. TextAutofit is tagged by "type" ("none",
// "shape", "normal"); TextOverflow is written as its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/text/text_body.h"

VMQ_JSON_DECLARE(vmq::pptx::AutofitNone)
VMQ_JSON_DECLARE(vmq::pptx::AutofitShape)
VMQ_JSON_DECLARE(vmq::pptx::AutofitNormal)
VMQ_JSON_DECLARE(vmq::pptx::TextAutofit)
VMQ_JSON_DECLARE(vmq::pptx::TextOverflow)
VMQ_JSON_DECLARE(vmq::pptx::TextBody)

namespace vmq::pptx {

// A text body from a buffered value (a shape's or cell's "text").
json::Result<TextBody> read_text_body_content(const json::Value& value);

void write_text_body_json(const TextBody& body, std::string& out);
// Charges the compact text against the budget: nothing on success (the
// budget then shrank by exactly the compact length), else "over budget".
std::optional<json::Error> write_text_body_json_budgeted(json::BudgetedWriter& budget, const TextBody& body);
// The same inside a record being charged; false once the sink refused.
bool write_text_body_json_budgeted(json::Writer& writer, const TextBody& body);

// Writes the key and the overflow name, or null when absent.
void write_text_overflow(json::Writer& writer, std::string_view key, const std::optional<TextOverflow>& overflow);

}  // namespace vmq::pptx

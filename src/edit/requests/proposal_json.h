// Reading a proposal request and its edits from JSON, and writing the edits
// back.
//
// The request ("agentId", "note", "edits") is a strict record: an unknown
// key is refused at once. An edit is tagged by "type" and strict too; its
// other members are gathered whole and read after its closing brace, so
// their faults (unknown keys included) stand at the edit's end. The value
// records it carries (TextStyle, TextStylePatch, ShapeRect, ShapeStroke)
// skip keys they do not know. "adjustments" is a map, not a record: a
// guide named twice takes its last value.
//
// Edits are written with every member, in declaration order: "style",
// "alignment" and "color" as null when unset, "adjustments" by guide name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "edit/requests/proposal_edit.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::edit::proposal_edits::ReplaceText)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::FormatText)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetParagraphAlignment)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetShapeRect)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetShapeFill)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetShapeStroke)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetShapeAdjust)
VMQ_JSON_DECLARE(vmq::edit::proposal_edits::SetSlideNotes)
VMQ_JSON_DECLARE(vmq::edit::ProposalEdit)
VMQ_JSON_DECLARE(vmq::edit::ProposalRequest)

namespace vmq::edit {

// The whole request from its text (UTF-8 checked); errors carry their
// position.
json::Result<ProposalRequest> read_proposal_request(std::string_view text);

// One edit, the adjust map and an optional run style from a parsed value;
// their errors carry no position.
json::Result<ProposalEdit> read_proposal_edit(const json::Value& value);
json::Result<proposal_edits::AdjustMap> read_adjustments(const json::Value& value);
json::Result<std::optional<TextStyle>> read_optional_text_style(const json::Value& value);

// Appends the edit's compact object; never fails.
void write_proposal_edit_json(const ProposalEdit& edit, std::string& out);

}  // namespace vmq::edit

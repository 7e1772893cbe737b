// The JSON reports of proposals, compact, members in a fixed order:
//   proposal  {"id","agentId","note","edits","changes","staleTargets"}
//   change    {"slideId","shapeId","before","after","oldText","newText"}
//             (shapes as shape views; a missing one, or shape id, is null)
//   preview   {"proposal":{...},"snapshot":{"widthEmu","heightEmu","slides",
//              "commentFlavor" (only "modern"), "comments" (only when any)}}
// Each writer serves a buffer and a byte-budgeted sink alike and returns
// false once the sink refused a piece.
#pragma once

#include <string>
#include <string_view>

#include "edit/proposals/proposal.h"
#include "edit/snapshot/deck_snapshot.h"
#include "json/writer.h"

namespace vmq::edit {

bool write_proposal_change(json::Writer& writer, const ProposalChange& change);
bool write_proposal(json::Writer& writer, const Proposal& proposal);
bool write_proposal_preview(json::Writer& writer, const Proposal& view, const DeckSnapshot& rehearsed);

// The compact texts; they cannot fail.
void write_proposal_change_json(const ProposalChange& change, std::string& out);
void write_proposal_json(const Proposal& proposal, std::string& out);
std::string proposal_preview_json(const Proposal& view, const DeckSnapshot& rehearsed);
// The same text around a proposal report already written (as
// write_proposal_json writes the view).
std::string proposal_preview_json_of_report(std::string_view report, const DeckSnapshot& rehearsed);

}  // namespace vmq::edit

// The proposal operations on a live session: each rehearses a proposal's
// edits on a fork (apply_edit_steps) and hands the store the snapshots;
// only acceptance writes the live deck, adopting the fork's gain as one
// update under the local origin, one undo step of its own.
#pragma once

#include <string>
#include <string_view>

#include "edit/proposals/proposal.h"
#include "edit/proposals/proposal_store.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

// Stages the request: the store's checks, then a rehearsal against the
// live deck; the proposal's report.
ProposalResult<std::string> propose(EditSession& session, ProposalStore& store, ProposalRequest request);

// The preview JSON: from the cache while the deck stands at the version it
// was made at, else rehearsed anew.
ProposalResult<std::string> preview_proposal(EditSession& session, ProposalStore& store, std::string_view id);

// Re-checks staleness (stale targets refuse unless `force`; a text edit
// whose story reads otherwise than staged refuses even then), rehearses,
// and adopts the fork's gain. False, with nothing adopted, when the
// rehearsed deck equals the live one. The proposal leaves the store on
// success only.
ProposalResult<bool> accept_proposal(EditSession& session, ProposalStore& store, std::string_view id, bool force);

}  // namespace vmq::edit

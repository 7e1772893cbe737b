// The step executor: a proposal's edits checked against the live deck's
// slide records, then applied in order to a fork of the session with the
// single edit operations (each its own local transaction) and the fork read
// back as a snapshot. The live deck is never written.
#pragma once

#include <memory>
#include <vector>

#include "edit/proposals/proposal.h"
#include "edit/requests/proposal_edit.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

struct Rehearsal {
  std::unique_ptr<EditSession> fork;
  DeckSnapshot snapshot;
  // What the edits touch on the slides they were checked against, as
  // proposal_change_keys lists it.
  std::vector<ChangeKey> keys;
};

// Every edit's target is resolved on `slides` before anything is forked
// (the first unresolved one fails with its error); then the first failing
// edit ends the run with its error and the fork is dropped.
EditResult<Rehearsal> apply_edit_steps(EditSession& session, const SlideList& slides,
                                       const std::vector<ProposalEdit>& edits);

// The same from the live deck's whole snapshot: the rehearsed snapshot is
// `live` with only the slides the edits touch read back from the fork.
// Edits change only the rows of their own slide (its notes, its shapes'
// rows and stories), so every other slide stands as it was.
EditResult<Rehearsal> apply_edit_steps(EditSession& session, const DeckSnapshot& live,
                                       const std::vector<ProposalEdit>& edits);

}  // namespace vmq::edit

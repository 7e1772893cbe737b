#include "edit/proposals/proposal_flow.h"

#include <utility>

#include "crdt/update/update.h"
#include "edit/batch/batch_edits.h"
#include "edit/proposals/proposal_changes.h"
#include "edit/proposals/step_executor.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {

ProposalResult<std::string> propose(EditSession& session, ProposalStore& store, ProposalRequest request) {
  if (auto refused = store.check_request(request)) return *refused;
  auto live = snapshot_deck(session);
  if (!live) return live.error();
  auto rehearsal = apply_edit_steps(session, live->slides, request.edits);
  if (!rehearsal) return rehearsal.error();
  return store.stage(std::move(request), *live, rehearsal->snapshot, session.version());
}

ProposalResult<std::string> preview_proposal(EditSession& session, ProposalStore& store, std::string_view id) {
  auto proposal = store.find(id);
  if (!proposal) return proposal.error();
  const uint64_t version = session.version();
  if (auto cached = store.cached_preview(id, version)) return std::move(*cached);
  store.drop_preview(id);
  auto live = snapshot_deck(session);
  if (!live) return live.error();
  auto rehearsal = apply_edit_steps(session, live->slides, proposal->edits);
  if (!rehearsal) return rehearsal.error();
  return store.preview(id, *live, rehearsal->snapshot, version);
}

ProposalResult<bool> accept_proposal(EditSession& session, ProposalStore& store, std::string_view id, bool force) {
  auto proposal = store.find(id);
  if (!proposal) return proposal.error();
  auto live = snapshot_deck(session);
  if (!live) return live.error();
  std::vector<std::string> refused = force ? moved_text_targets(live->slides, proposal->edits, proposal->changes)
                                           : stale_targets(live->slides, proposal->changes);
  if (!refused.empty()) return ProposalError{ProposalStale{std::move(refused)}};
  auto rehearsal = apply_edit_steps(session, live->slides, proposal->edits);
  if (!rehearsal) return rehearsal.error();
  if (same_snapshot(rehearsal->snapshot, *live)) {
    store.remove(id);
    return false;
  }
  std::string update = crdt::encode_state_as_update(rehearsal->fork->doc(), session.doc().state_vector());
  auto decoded = decode_update(update);
  if (auto* text = std::get_if<std::string>(&decoded)) return EditError::with_text(EditErrorKind::CrdtUpdate, *text);
  StagedBatch staged{std::move(rehearsal->fork), std::move(update), std::move(std::get<crdt::DecodedUpdate>(decoded))};
  // With no barrier flag in this engine, acceptance closes the capture
  // before and after like a "separate" batch: one undo step of its own.
  if (auto failed = adopt_staged(session, staged, EditHistory::Separate)) return *failed;
  store.remove(id);
  return true;
}

}  // namespace vmq::edit

/*
 * Stages, previews, accepts and rejects proposals by replaying their edits on a fork of the live
 * session. RehearsalCache keeps the last rehearsal together with the id, version and waiting
 * updates it was made under, so that a preview or an acceptance can reuse it while all of these
 * still match. live() has to run before a staging rehearsal is kept or asked for, because both
 * steps go by the snapshot it stored. Acceptance encodes what the fork has beyond the live
 * document, adopts that, and then clears the proposal from cache and store.
 */
#include "edit/proposals/proposal_flow.h"

#include <utility>

#include "crdt/update/update.h"
#include "edit/batch/batch_edits.h"
#include "edit/proposals/proposal_changes.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {

EditResult<const DeckSnapshot*> RehearsalCache::live(EditSession& session) {
  // Read from the document, as the rehearsals' slides are.
  session.doc();
  auto read = shared_snapshot(session);
  if (!read) return read.error();
  live_ = std::move(*read);
  return live_.get();
}

RehearsalCache::Waiting RehearsalCache::waiting_in(const crdt::Doc& doc) {
  Waiting waiting;
  for (const auto& [client, queue] : doc.pending_structs()) {
    // Waiting structs are noted by position and length, without their content.
    for (const auto& [clock, ref] : queue) waiting.structs.push_back({client, clock, ref.len});
  }
  waiting.deletes = doc.pending_delete_set();
  return waiting;
}

// The version alone does not tell: updates waiting for earlier ones change
// the document without moving it.
bool RehearsalCache::fits(EditSession& session, std::string_view id) {
  // The cheap tests come first; the walk over the waiting updates runs only when id and version
  // already match. After take or forget kept_ is null, so nothing fits.
  return kept_ && kept_id_ == id && kept_version_ == session.version() && kept_waiting_ == waiting_in(session.doc());
}

EditResult<Rehearsal*> RehearsalCache::rehearse(EditSession& session, std::string_view id,
                                                const std::vector<ProposalEdit>& edits) {
  if (fits(session, id)) return kept_.get();
  auto live_snapshot = live(session);
  if (!live_snapshot) return live_snapshot.error();
  auto made = apply_edit_steps(session, **live_snapshot, edits);
  if (!made) return made.error();
  // Kept without the staged mark, so holds_staging is false for a rehearsal made here, even for
  // the same proposal.
  keep(session, std::string(id), std::move(*made));
  return kept_.get();
}

void RehearsalCache::keep(EditSession& session, std::string id, Rehearsal rehearsal, bool staged) {
  kept_id_ = std::move(id);
  kept_version_ = session.version();
  kept_waiting_ = waiting_in(session.doc());
  kept_ = std::make_unique<Rehearsal>(std::move(rehearsal));
  kept_staged_ = staged;
  // A weak pointer, so the cache does not keep an outdated snapshot alive just to compare against
  // it.
  kept_live_ = staged ? std::weak_ptr<const DeckSnapshot>(live_) : std::weak_ptr<const DeckSnapshot>();
}

bool RehearsalCache::holds_staging(EditSession& session, std::string_view id) {
  // An expired or empty weak pointer locks to null, which would equal a null live_; the test for
  // null rules that match out.
  return kept_staged_ && live_ != nullptr && kept_live_.lock() == live_ && fits(session, id);
}

std::unique_ptr<Rehearsal> RehearsalCache::take(EditSession& session, std::string_view id) {
  if (!fits(session, id)) return nullptr;
  // Leaves kept_ null, so the same rehearsal cannot be handed out twice.
  return std::move(kept_);
}

void RehearsalCache::forget(std::string_view id) {
  if (kept_id_ != id) return;
  kept_.reset();
}

ProposalResult<JsonText> propose(EditSession& session, Proposals& proposals, ProposalRequest request) {
  if (auto refused = proposals.store.check_request(request)) return *refused;
  auto live = proposals.rehearsals.live(session);
  if (!live) return live.error();
  auto rehearsal = apply_edit_steps(session, **live, request.edits);
  if (!rehearsal) return rehearsal.error();
  // No preview text yet: the kept rehearsal makes the first preview cheap.
  auto report =
      proposals.store.stage(std::move(request), rehearsal->keys, **live, rehearsal->snapshot, session.version(), false);
  if (!report) return report;
  // The id is rebuilt from the store's count, so no other proposal may be staged between the two
  // calls: a count of 3 gives "p3". The rehearsal is moved away only here, after the store has
  // read its keys and snapshot.
  proposals.rehearsals.keep(session, "p" + std::to_string(proposals.store.issued()), std::move(*rehearsal), true);
  return report;
}

ProposalResult<JsonText> preview_proposal(EditSession& session, Proposals& proposals, std::string_view id) {
  auto proposal = proposals.store.find_pending(id);
  if (!proposal) return proposal.error();
  const uint64_t version = session.version();
  if (auto cached = proposals.store.cached_preview(id, version)) return cached;
  proposals.store.drop_preview(id);
  auto live = proposals.rehearsals.live(session);
  if (!live) return live.error();
  // Right after staging, on a deck that stood still, the changes recorded
  // then are what listing them again would give.
  const bool as_staged = proposals.rehearsals.holds_staging(session, id);
  // When as_staged is true the kept rehearsal fits, so this returns it and makes no new fork.
  auto rehearsal = proposals.rehearsals.rehearse(session, id, (*proposal)->edits);
  if (!rehearsal) return rehearsal.error();
  if (as_staged) return proposals.store.preview_as_staged(id, (*rehearsal)->snapshot, version);
  return proposals.store.preview(id, **live, (*rehearsal)->snapshot, version);
}

ProposalResult<const EditSession*> rehearsed_deck(EditSession& session, Proposals& proposals, std::string_view id) {
  auto proposal = proposals.store.find_pending(id);
  if (!proposal) return proposal.error();
  auto rehearsal = proposals.rehearsals.rehearse(session, id, (*proposal)->edits);
  if (!rehearsal) return rehearsal.error();
  return static_cast<const EditSession*>((*rehearsal)->fork.get());
}

ProposalResult<bool> accept_proposal(EditSession& session, Proposals& proposals, std::string_view id, bool force) {
  auto found = proposals.store.find_pending(id);
  if (!found) return found.error();
  const Proposal* proposal = *found;
  auto live = proposals.rehearsals.live(session);
  if (!live) return live.error();
  const DeckSnapshot& deck = **live;
  // On the very snapshot the changes were recorded from, none is stale and
  // no story reads otherwise.
  if (!proposals.rehearsals.holds_staging(session, id)) {
    std::vector<std::string> refused = force ? moved_text_targets(deck.slides, proposal->edits, proposal->changes)
                                             : stale_targets(deck.slides, proposal->changes);
    if (!refused.empty()) return ProposalError{ProposalStale{std::move(refused)}};
  }
  // Taken only after the staleness check, so a refused acceptance leaves the rehearsal in the
  // cache for the next preview. A failure further down loses it, and the next operation rehearses
  // anew.
  std::unique_ptr<Rehearsal> rehearsal = proposals.rehearsals.take(session, id);
  if (!rehearsal) {
    auto made = apply_edit_steps(session, deck, proposal->edits);
    if (!made) return made.error();
    rehearsal = std::make_unique<Rehearsal>(std::move(*made));
  }
  // Edits that change nothing still use the proposal up: it is removed as after an adoption, and
  // only the result differs.
  if (same_snapshot(rehearsal->snapshot, deck)) {
    reject_proposal(proposals, id);
    return false;
  }
  // Encodes against the live state vector, so the update carries just what the live document
  // lacks: for a client at clock 10 there and 14 in the fork, clocks 10 to 13.
  std::string update = crdt::encode_state_as_update(rehearsal->fork->doc(), session.doc().state_vector());
  auto decoded = decode_update(update);
  if (auto* text = std::get_if<std::string>(&decoded)) return EditError::with_text(EditErrorKind::CrdtUpdate, *text);
  // The fork's object counter travels with the update, because ids minted during the rehearsal
  // used up its numbers.
  StagedBatch staged{rehearsal->fork->object_counter(), std::move(update), std::move(std::get<crdt::DecodedUpdate>(decoded)), {}};
  // With no barrier flag in this engine, acceptance closes the capture
  // before and after like a "separate" batch: one undo step of its own.
  if (auto failed = adopt_staged(session, staged, EditHistory::Separate)) return *failed;
  reject_proposal(proposals, id);
  return true;
}

bool reject_proposal(Proposals& proposals, std::string_view id) {
  // The result speaks for the store alone; having no rehearsal kept for this id is no failure.
  proposals.rehearsals.forget(id);
  return proposals.store.remove(id);
}

}  // namespace vmq::edit

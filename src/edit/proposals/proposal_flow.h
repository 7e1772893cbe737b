// The proposal operations on a live session: each rehearses a proposal's
// edits on a fork (apply_edit_steps) and hands the store the snapshots;
// only acceptance writes the live deck, adopting the fork's gain as one
// update under the local origin, one undo step of its own.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "edit/proposals/proposal.h"
#include "edit/proposals/proposal_store.h"
#include "edit/proposals/step_executor.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

// What the operations keep while the deck stands still: the live snapshot
// of one version, and the last rehearsal made (one fork at most), which
// acceptance takes over instead of rehearsing again while the deck is in
// exactly the state the fork was made from.
class RehearsalCache {
 public:
  EditResult<const DeckSnapshot*> live(EditSession& session);
  // The rehearsal of `id`'s edits on the deck as it is now: the kept one
  // when it still fits, else made (and kept) anew.
  EditResult<Rehearsal*> rehearse(EditSession& session, std::string_view id, const std::vector<ProposalEdit>& edits);
  // `staged`: the rehearsal the store listed `id`'s changes from, against
  // the live snapshot last handed out.
  void keep(EditSession& session, std::string id, Rehearsal rehearsal, bool staged = false);
  // Whether the kept rehearsal fits and is `id`'s staging rehearsal, and the
  // live snapshot last handed out is the one it was staged against.
  bool holds_staging(EditSession& session, std::string_view id);
  // Hands over the kept rehearsal of `id` when it still fits the deck.
  std::unique_ptr<Rehearsal> take(EditSession& session, std::string_view id);
  void forget(std::string_view id);

 private:
  bool fits(EditSession& session, std::string_view id);

  std::shared_ptr<const DeckSnapshot> live_;  // the last live snapshot handed out
  std::string kept_id_;
  uint64_t kept_version_ = 0;
  // What waited in the document the fork was copied from: updates waiting
  // for earlier ones change it without moving the version.
  struct Waiting {
    std::vector<std::array<uint64_t, 3>> structs;  // client, clock, length
    crdt::DeleteSet deletes;
    bool operator==(const Waiting&) const = default;
  };
  static Waiting waiting_in(const crdt::Doc& doc);
  Waiting kept_waiting_;
  std::unique_ptr<Rehearsal> kept_;
  bool kept_staged_ = false;
  std::weak_ptr<const DeckSnapshot> kept_live_;  // live_ when a staging rehearsal was kept
};

// The proposals of one open deck.
struct Proposals {
  ProposalStore store;
  RehearsalCache rehearsals;
};

// Stages the request: the store's checks, then a rehearsal against the
// live deck; the proposal's report.
ProposalResult<JsonText> propose(EditSession& session, Proposals& proposals, ProposalRequest request);

// The preview JSON: from the cache while the deck stands at the version it
// was made at, else rehearsed anew.
ProposalResult<JsonText> preview_proposal(EditSession& session, Proposals& proposals, std::string_view id);

// The session of `id`'s edits rehearsed on the deck as it is now, for
// rendering one of its slides: valid until the next proposal operation.
// Stale targets are not consulted; the preview cache is not used.
ProposalResult<const EditSession*> rehearsed_deck(EditSession& session, Proposals& proposals, std::string_view id);

// Re-checks staleness (stale targets refuse unless `force`; a text edit
// whose story reads otherwise than staged refuses even then), rehearses,
// and adopts the fork's gain. False, with nothing adopted, when the
// rehearsed deck equals the live one. The proposal leaves the store on
// success only.
ProposalResult<bool> accept_proposal(EditSession& session, Proposals& proposals, std::string_view id, bool force);

// Removes a pending proposal: true when there was one.
bool reject_proposal(Proposals& proposals, std::string_view id);

}  // namespace vmq::edit

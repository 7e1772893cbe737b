// The scratch replica of a collaborative deck: a second document holding
// what the live document holds, where a peer's update is tried and checked
// before the live document sees it.
//
// It is built once from the live document's full-state update and then
// follows the live document through the update of every transaction that
// commits there, queued as it commits and applied when the next peer update
// comes (most decks never get one after a burst of local edits, so nothing
// is applied twice while they are edited). An update the check refuses
// leaves the replica holding it: the caller drops the replica then, and the
// next peer update builds it again.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/model/known_deletions.h"
#include "edit/error/edit_error.h"
#include "edit/session/version_counter.h"
#include "edit/update/merge_gate.h"
#include "edit/update/touched_rows.h"

namespace vmq::edit {

class ScratchReplica {
 public:
  ScratchReplica(const ScratchReplica&) = delete;
  ScratchReplica& operator=(const ScratchReplica&) = delete;
  ~ScratchReplica();

  // A replica of `live`, whose whole state `full_update` is (pending
  // structs and deletions included). Fails when the update does not apply.
  static EditResult<std::unique_ptr<ScratchReplica>> build(std::shared_ptr<crdt::Doc> live,
                                                           std::string_view full_update);

  // Applies what the live document committed since the last call. False
  // when an update did not apply: the replica no longer mirrors the live
  // document and must be dropped.
  bool catch_up();
  crdt::Doc& doc() { return *doc_; }

  // The rows the replica's transactions changed since the gate last read
  // them, and the gate.
  TouchedRows& touched() { return touched_; }
  MergeGate& gate() { return gate_; }
  // What the peer updates taken so far deleted: while the replica mirrors
  // the live document, true of both documents, so an update's delete set
  // is filtered once for the two applies.
  crdt::KnownDeletions& known_deletions() { return known_deletions_; }

  // While a guard lives, the replica does not follow the live document, so
  // its commits are neither queued nor even encoded for the replica: the
  // caller is applying to the live document what the replica already holds.
  class Mute {
   public:
    explicit Mute(ScratchReplica& replica) : replica_(replica) { replica_.follow_ = ObserverSubscription(); }
    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;
    ~Mute() { replica_.follow(); }

   private:
    ScratchReplica& replica_;
  };

 private:
  ScratchReplica() = default;
  void follow();
  void on_live_update(const std::string& update);

  std::unique_ptr<crdt::Doc> doc_;
  std::shared_ptr<crdt::Doc> live_;
  ObserverSubscription follow_;  // of live_'s updates, while not muted
  uint64_t noting_ = 0;  // the replica's own observer
  TouchedRows touched_;
  MergeGate gate_;
  crdt::KnownDeletions known_deletions_;
  std::vector<std::string> queued_;
  size_t queued_bytes_ = 0;
  bool lagging_ = false;
};

}  // namespace vmq::edit

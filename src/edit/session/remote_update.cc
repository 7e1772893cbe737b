#include "edit/session/remote_update.h"

#include <string>
#include <utility>
#include <variant>

#include "crdt/crdt.h"
#include "crdt/update/decode_unseen.h"
#include "edit/schema/deck_schema.h"
#include "edit/update/hydrate.h"
#include "edit/update/peer_guard.h"
#include "edit/update/scratch_replica.h"

namespace vmq::edit {
namespace {

EditError update_error(std::string text) { return EditError::with_text(EditErrorKind::CrdtUpdate, std::move(text)); }

// The item holding the meta "packageJson" value, if any: while it is the
// one the live deck holds, the package the session decoded still stands.
const crdt::Item* package_item(const crdt::Doc& doc) {
  const crdt::Branch* meta = doc.find_root(kMetaRoot);
  if (meta == nullptr) return nullptr;
  const crdt::Item* entry = meta->map.find("packageJson");
  if (entry == nullptr || entry->deleted()) return nullptr;
  return entry;
}

bool same_package_item(const crdt::Doc& live, const crdt::Doc& scratch) {
  const crdt::Item* ours = package_item(live);
  const crdt::Item* theirs = package_item(scratch);
  return ours != nullptr && theirs != nullptr && ours->id == theirs->id;
}

// The session's replica, caught up with the live document; built from the
// live document's full-state update when there is none or it fell behind.
EditResult<ScratchReplica*> ready_scratch(EditSession& session) {
  std::shared_ptr<ScratchReplica>& held = session.scratch_replica();
  if (held && !held->catch_up()) held.reset();
  if (!held) {
    auto built = ScratchReplica::build(session.document(), *cached_full_update(session));
    if (!built) return built.error();
    held = std::move(*built);
  }
  return held.get();
}

// Applies the update in one transaction with the origin.
EditStatus apply_decoded(crdt::Doc& doc, crdt::DecodedUpdate update, std::string origin) {
  std::string busy;
  auto txn = doc.transact(std::move(origin), &busy);
  if (!txn) return EditError::deck_state(busy);
  auto applied = doc.apply_update(*txn, std::move(update));
  txn->commit();
  if (!applied.ok) return update_error(std::move(applied.error));
  return std::nullopt;
}

// The update, less the delete ranges the held scratch replica knows are
// deleted (peers repeat their whole delete set each time). What that replica
// noted is true of the live document too: it is never ahead of it, and
// deletion is for good.
std::variant<crdt::DecodedUpdate, std::string> decode_unseen(EditSession& session, std::string_view bytes) {
  const std::shared_ptr<ScratchReplica>& held = session.scratch_replica();
  auto decoded = held ? crdt::decode_update_v1_unseen(bytes, held->known_deletions().known())
                      : crdt::decode_update_v1(bytes);
  if (!decoded.update) return std::move(decoded.error);
  if (decoded.position < bytes.size()) return std::string(crdt::kTrailingBytes);
  return std::move(*decoded.update);
}

}  // namespace

MergedSlideStamps merged_slide_stamps(EditSession& session) {
  const std::shared_ptr<ScratchReplica>& scratch = session.scratch_replica();
  if (!scratch) return {};
  return MergedSlideStamps{scratch, scratch->gate().slide_stamps()};
}

EditResult<std::shared_ptr<const DeckSnapshot>> apply_remote_update(EditSession& session, std::string_view bytes) {
  auto decoded = decode_unseen(session, bytes);
  if (auto* text = std::get_if<std::string>(&decoded)) return update_error(std::move(*text));
  auto& update = std::get<crdt::DecodedUpdate>(decoded);
  crdt::Doc& live = session.doc();
  if (auto refused = check_peer_update(live, update)) return *refused;

  auto scratch = ready_scratch(session);
  if (!scratch) return scratch.error();
  crdt::Doc& trial = (*scratch)->doc();
  // What the scratch refuses stays there: the replica is dropped and built
  // again for the next update.
  auto refuse = [&](EditError error) -> EditResult<std::shared_ptr<const DeckSnapshot>> {
    session.scratch_replica().reset();
    return error;
  };
  // Peers send their whole delete set each time: only what neither
  // document is known to have deleted goes to the applies.
  update.delete_set = (*scratch)->known_deletions().unseen(std::move(update.delete_set));
  crdt::DeleteSet unseen = update.delete_set;
  crdt::DecodedUpdate for_live = update;
  if (auto failed = apply_decoded(trial, std::move(update), "pptx:remote")) return refuse(*failed);
  // A peer that wrote a package text of its own must have written one that
  // reads; the session goes on reading the deck with the package it opened.
  // Without a change to the meta map since the last check, the text there
  // is one that passed.
  if ((*scratch)->touched().meta && !same_package_item(live, trial)) {
    auto decoded = package_from_meta(trial, nullptr);
    if (!decoded) return refuse(decoded.error());
  }
  // Only what the update (and the local edits since the last one) touched
  // is read again; a refusal there is read whole, for the first error.
  auto checked = (*scratch)->gate().read_touched(trial, session.package(), (*scratch)->touched());
  (*scratch)->touched().clear();
  if (!checked) checked = (*scratch)->gate().read_all(trial, session.package());
  if (!checked) return refuse(checked.error());

  // The live document is what the scratch was before the update, so the same
  // update leaves it exactly as the scratch now is.
  const bool waited = live.has_pending();
  EditStatus live_failed;
  {
    ScratchReplica::Mute mute(**scratch);
    auto txn = begin_origin_transaction(session, OriginKind::Remote);
    if (!txn) {
      live_failed = txn.error();
    } else {
      auto applied = live.apply_update(**txn, std::move(for_live));
      (*txn)->commit();
      if (!applied.ok) live_failed = update_error(std::move(applied.error));
    }
  }
  if (live_failed) return refuse(*live_failed);
  (*scratch)->known_deletions().note_applied(trial, std::move(unseen));
  // The full-state update carries what waits, which can change while the
  // version stays.
  if (waited || live.has_pending()) forget_full_update(session);
  return std::move(*checked);
}

}  // namespace vmq::edit

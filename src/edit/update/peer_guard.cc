#include "edit/update/peer_guard.h"

#include "edit/schema/deck_schema.h"

namespace vmq::edit {

EditStatus check_peer_update(const crdt::Doc& doc, const crdt::DecodedUpdate& update) {
  const auto sv = doc.state_vector();
  const auto own = sv.find(kBootstrapClientId);
  const uint64_t known = own == sv.end() ? 0 : own->second;
  const auto refuse = [] { return EditError::with_text(EditErrorKind::CrdtUpdate, std::string(kForeignBootstrap)); };
  for (const auto& [client, structs] : update.clients) {
    if (client != kBootstrapClientId) continue;
    for (const auto& s : structs) {
      if (s.id.clock >= known || s.len > known - s.id.clock) return refuse();
    }
  }
  // Bootstrap items are never deleted by bootstrap itself, but peers may
  // delete them (edits of bootstrapped rows); only ranges past what exists
  // here are impossible.
  const auto& deletes = update.delete_set.clients();
  if (auto found = deletes.find(kBootstrapClientId); found != deletes.end()) {
    for (const auto& range : found->second) {
      if (range.clock >= known || range.len > known - range.clock) return refuse();
    }
  }
  return std::nullopt;
}

}  // namespace vmq::edit

#include "edit/snapshot/session_snapshot.h"

#include <memory>
#include <utility>

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_deck(const EditSession& session) {
  return snapshot_deck(session.doc(), session.package());
}

EditResult<SlideAtPosition> snapshot_slides(const EditSession& session, uint64_t index) {
  return snapshot_slides(session.doc(), session.package(), index);
}

std::optional<DeckSnapshot> take_opening_snapshot(EditSession& session) {
  auto kept = std::exchange(session.opening_snapshot_, nullptr);
  if (!kept || session.version() != 0) return std::nullopt;
  return std::move(*kept);
}

void seed_opening_snapshot(EditSession& session, DeckSnapshot snapshot) {
  session.opening_snapshot_ = std::make_shared<DeckSnapshot>(std::move(snapshot));
}

}  // namespace vmq::edit

#include "edit/snapshot/session_snapshot.h"

#include <memory>
#include <set>
#include <utility>

#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/reused_slides.h"

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_deck(const EditSession& session) {
  // Before the document exists the deck is the package as opened, which
  // never changes: opening read its snapshot already, when it was opened.
  if (!session.has_document()) {
    if (const auto opening = source_snapshot(session)) return *opening;
    return snapshot_of_package(session.package());
  }
  // Slides whose rows did not change since the document was built read as
  // the opening snapshot has them.
  const auto opening = source_snapshot(session);
  if (const ChangedRows* changes = session.changed_rows(); changes != nullptr && opening != nullptr) {
    return snapshot_deck_reusing(session.doc(), session.package(), *opening, *changes);
  }
  return snapshot_deck(session.doc(), session.package());
}

EditResult<std::shared_ptr<const DeckSnapshot>> shared_snapshot(EditSession& session) {
  // Only what the document reads is kept: readers that compare with a
  // fork's reads must see the deck as the document holds it.
  if (!session.has_document()) {
    if (session.opening_snapshot_) return session.opening_snapshot_;
    auto read = snapshot_deck(session);
    if (!read) return read.error();
    return std::make_shared<const DeckSnapshot>(std::move(*read));
  }
  const uint64_t version = session.version();
  auto cache = session.snapshot_.borrow();
  if (cache && cache->snapshot && cache->version == version) return cache->snapshot;
  auto read = snapshot_deck(session);
  if (!read) return read.error();
  auto snapshot = std::make_shared<const DeckSnapshot>(std::move(*read));
  if (cache) *cache = SnapshotCache{version, snapshot};
  return snapshot;
}

void seed_shared_snapshot(EditSession& session, std::shared_ptr<const DeckSnapshot> snapshot) {
  auto cache = session.snapshot_.borrow();
  if (cache) *cache = SnapshotCache{session.version(), std::move(snapshot)};
}

EditResult<std::vector<std::string>> session_slide_ids(const EditSession& session) {
  if (!session.has_document()) return package_slide_ids(session.package());
  auto order = slide_order(session.doc());
  if (!order) return order.error();
  auto slides = root_map(session.doc(), kSlidesRoot);
  if (!slides) return slides.error();
  return listed_slide_ids(*order, *slides);
}

EditResult<SlideAtPosition> snapshot_slides(const EditSession& session, uint64_t index) {
  return snapshot_slides(session.doc(), session.package(), index);
}

std::optional<DeckSnapshot> take_opening_snapshot(EditSession& session) {
  const bool taken = std::exchange(session.opening_snapshot_taken_, true);
  if (taken || !session.opening_snapshot_ || session.version() != 0) return std::nullopt;
  return *session.opening_snapshot_;
}

void seed_opening_snapshot(EditSession& session, DeckSnapshot snapshot) {
  session.opening_snapshot_ = std::make_shared<const DeckSnapshot>(std::move(snapshot));
  session.opening_snapshot_taken_ = false;
}

std::shared_ptr<const DeckSnapshot> source_snapshot(const EditSession& session) { return session.opening_snapshot_; }

}  // namespace vmq::edit

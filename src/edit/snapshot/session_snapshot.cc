#include "edit/snapshot/session_snapshot.h"

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_deck(const EditSession& session) {
  return snapshot_deck(session.doc(), session.package());
}

EditResult<SlideAtPosition> snapshot_slides(const EditSession& session, uint64_t index) {
  return snapshot_slides(session.doc(), session.package(), index);
}

}  // namespace vmq::edit

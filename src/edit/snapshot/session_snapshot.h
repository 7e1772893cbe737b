// Snapshots of an open session's deck, read against the session's package.
#pragma once

#include <cstdint>

#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_deck(const EditSession& session);
EditResult<SlideAtPosition> snapshot_slides(const EditSession& session, uint64_t index);

}  // namespace vmq::edit

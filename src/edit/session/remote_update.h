// Applying a peer's update to an open deck. The update is decoded (nothing
// may follow it), checked against this deck's bootstrap and fingerprint,
// and tried first on the session's scratch replica (edit/update/
// scratch_replica.h): only when the merged deck there still passes every
// gate of opening does the live document take it, in one "pptx:remote"
// transaction. A refusal leaves the live document, its version, its
// full-state update and the undo history as they were. Callers bound the
// payload size before calling.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

// The snapshot of the merged deck (shared with the session's scratch, which
// updates it in place when nobody else holds it), or: CrdtUpdate errors (the decoder's
// text, the peer guard's refusals, the library's "block parent ..."
// refusal) and the deck-state errors of the merged deck's gate.
EditResult<std::shared_ptr<const DeckSnapshot>> apply_remote_update(EditSession& session, std::string_view bytes);

// After a successful apply_remote_update: the scratch replica whose gate
// checked the merge, and one number per slide of the deck it returned. Two
// merges checked by the same replica (owner-equal `checker`) with equal
// numbers for a slide hold the same record of it (MergeGate::slide_stamps).
// A replica dropped after a refusal is never the checker again.
struct MergedSlideStamps {
  std::weak_ptr<const void> checker;
  std::vector<uint64_t> stamps;
};
MergedSlideStamps merged_slide_stamps(EditSession& session);

}  // namespace vmq::edit

// Opening a deck: check a parsed package the way the readers check the
// document bootstrap writes from it, and assemble the session. The document
// itself is built when first needed (EditSession::document): bootstrapped
// under the reserved client and handed to the session's client id, so it is
// exactly what hydrating the bootstrap update would give, and its first
// full-state update (encoded when first asked for) is the bootstrap update.
#pragma once

#include <cstdint>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

// `fingerprint` is the lowercase SHA-256 hex of the source bytes (the
// caller computes it). Refuses a client id outside 1 to 2^53 - 2 before
// doing anything else. The session keeps the snapshot of the check for its
// first reader (take_opening_snapshot in edit/snapshot/session_snapshot.h).
EditResult<SessionPtr> open_session(pptx::PptxPackage package, std::string_view fingerprint, uint64_t client_id);
// The same with the fingerprint of the package's source bytes, hashed when
// the document is built.
EditResult<SessionPtr> open_session(pptx::PptxPackage package, uint64_t client_id);

// The bootstrap document's full-state update for the package: what every
// replica opened from these bytes starts from. Byte-identical across calls.
EditResult<std::string> bootstrap_update(const pptx::PptxPackage& package, std::string_view fingerprint);

}  // namespace vmq::edit

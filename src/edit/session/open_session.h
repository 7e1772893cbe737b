// Opening a deck: bootstrap a parsed package into a scratch document under
// the reserved client, copy it into the session's document with one update,
// run the readers' checks on it, and assemble the session. That update is
// also the session's first full-state update, so it is cached, not encoded
// again.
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

// The scratch document's full-state update for the package: what every
// replica opened from these bytes starts from. Byte-identical across calls.
EditResult<std::string> bootstrap_update(const pptx::PptxPackage& package, std::string_view fingerprint);

}  // namespace vmq::edit

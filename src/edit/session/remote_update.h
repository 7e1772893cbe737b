// Applying a peer's update to an open deck: decoded first (nothing may
// follow it), checked against this deck's bootstrap and fingerprint, then
// applied in one "pptx:remote" transaction. Callers bound the payload size
// before calling.
#pragma once

#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

// CrdtUpdate errors: the decoder's text, the peer guard's refusals, or the
// library's "block parent ..." refusal (content integrated before it stays).
// Nothing is applied when decoding or the guard fails.
EditStatus apply_remote_update(EditSession& session, std::string_view bytes);

}  // namespace vmq::edit

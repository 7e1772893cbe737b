// Opening a deck straight from .pptx bytes: load the package under the
// limits, fingerprint the bytes and open the session. What the binding's
// open and the one-shot export share.
#pragma once

#include <cstdint>
#include <span>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::edit {

// A package that does not load fails with Parse ("could not parse PPTX: {}"
// with the package error's text).
EditResult<SessionPtr> open_session_from_bytes(std::span<const uint8_t> bytes, const pptx::ParseLimits& limits,
                                               uint64_t client_id);

}  // namespace vmq::edit

// Saving an open deck: the one entry of the engine that turns a session into
// the bytes of a new .pptx package. The deck document is compared with a
// baseline snapshot of the source package as opening put it into the
// document: an unchanged deck is its source parts written again, a changed
// one is planned and the source parts are patched. Nothing of the session
// changes, on success or failure.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

EditResult<std::vector<uint8_t>> save_deck(const EditSession& session);

// The same from a current snapshot and the package it was read against
// (which carries the source parts), for callers that hold both.
EditResult<std::vector<uint8_t>> save_snapshot(const DeckSnapshot& current, const pptx::PptxPackage& package);
// The same against a baseline the caller holds: what snapshot_of_package
// gives for `package`.
EditResult<std::vector<uint8_t>> save_snapshot(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                               const pptx::PptxPackage& package);

}  // namespace vmq::edit

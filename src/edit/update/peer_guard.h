// Checks on a decoded peer update before it is applied to an open deck.
// Items under the reserved bootstrap client are legitimate only as copies
// of the bootstrap this replica already holds: a replica opened from the
// same bytes has exactly those. Anything beyond them comes from a deck
// opened from other bytes (or a forged peer) and would corrupt this one.
#pragma once

#include "crdt/doc/doc.h"
#include "crdt/update/update.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

inline constexpr std::string_view kForeignBootstrap =
    "update holds bootstrap items this deck does not have; it was opened from different bytes";

// CrdtUpdate with kForeignBootstrap when the update carries items (or
// tombstones) under the reserved client past this document's own.
EditStatus check_peer_update(const crdt::Doc& doc, const crdt::DecodedUpdate& update);

}  // namespace vmq::edit

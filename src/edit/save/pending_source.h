// Before a save: restored story text whose run formatting still waits for
// the source file. Peers list such characters under two "pptx:meta" keys,
// each a JSON object of [client, clock] id lists; saving while one of them
// is still in the text would drop that formatting, so it is refused.
#pragma once

#include <cstdint>

#include "crdt/doc/doc.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

// Whether the character with CRDT id (client, clock) is still present in its
// text: not deleted, and not replaced by a redone copy.
bool is_character_present(const crdt::Doc& doc, uint64_t client, uint64_t clock);

// Write error "run baseline could not be recovered from the source file for
// some restored text, and saving now would drop it" (or "run spacing ..."),
// for the first key that names a present character. Values that are not
// strings, or not such JSON, name nothing. Ids of the bootstrap client and
// of `own_client` never count: what those wrote carries its formatting.
EditStatus check_pending_source(crdt::Doc& doc, uint64_t own_client);

}  // namespace vmq::edit

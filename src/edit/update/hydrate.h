// Bytes entering a deck document: one v1 update, nothing after it, decoded
// before any transaction opens; hydration fills a fresh document from it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "crdt/doc/doc.h"
#include "crdt/update/update.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

// The decoded update, or the decoder's failure text.
std::variant<crdt::DecodedUpdate, std::string> decode_update(std::string_view bytes);

// Applies the update in one "pptx:hydrate" transaction and makes sure the
// six roots exist. Failures are CrdtUpdate errors.
EditStatus hydrate_document(crdt::Doc& doc, std::string_view bytes);

}  // namespace vmq::edit

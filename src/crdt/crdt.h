// The CRDT library: documents, shared types, v1 updates and undo.
#pragma once

#include <string>
#include <string_view>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "crdt/update/update.h"
#include "crdt/value/any.h"

namespace vmq::crdt {

// Decodes bytes as one update (bytes after it are refused) and applies it in
// one transaction with the origin. Returns the failure text, empty on success;
// a decode failure leaves the document unchanged.
std::string apply_update_bytes(Doc& doc, std::string_view bytes, std::string origin = {});

inline constexpr std::string_view kTrailingBytes = "update contains trailing bytes";

}  // namespace vmq::crdt

// Checks on a decoded peer update before it is applied to an open deck.
// Replicas opened from the same bytes share their bootstrap items (all under
// the reserved client) and the meta "fingerprint" of those bytes. An update
// that brings bootstrap items this deck lacks, or that writes a different
// fingerprint, comes from a deck opened from other bytes (or a forged peer):
// its items would merge silently with ours by id and corrupt the deck.
#pragma once

#include "crdt/doc/doc.h"
#include "crdt/update/update.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

inline constexpr std::string_view kForeignBootstrap =
    "update holds bootstrap items this deck does not have; it was opened from different bytes";
inline constexpr std::string_view kForeignFingerprint =
    "update replaces the deck fingerprint; it was opened from different bytes";

// CrdtUpdate with kForeignBootstrap when the update carries items (or
// tombstones) under the reserved client past this document's own; with
// kForeignFingerprint when it writes a meta "fingerprint" other than this
// document's, or deletes this document's without writing the same again.
// A document without a fingerprint has none to protect.
EditStatus check_peer_update(const crdt::Doc& doc, const crdt::DecodedUpdate& update);

}  // namespace vmq::edit

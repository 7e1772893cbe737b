/*
 * Hashes the source bytes and spells the digest as text.
 */
#include "edit/session/fingerprint.h"

#include "edit/session/sha256_digest.h"

namespace vmq::edit {

std::string source_fingerprint(std::span<const uint8_t> bytes) { return sha256_lower_hex(sha256_digest(bytes)); }

}  // namespace vmq::edit

// SHA-256 of a byte string. The digest algorithm is looked up once per
// process: a lookup per call costs about as much as hashing a few
// kilobytes, and an export hashes every part it cites.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vmq::edit {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256_digest(std::span<const uint8_t> bytes);
Sha256Digest sha256_digest(std::string_view bytes);

// The digest as 64 lowercase hex digits.
std::string sha256_lower_hex(const Sha256Digest& digest);
// The digest of bytes, so written.
std::string sha256_hex(std::string_view bytes);

}  // namespace vmq::edit

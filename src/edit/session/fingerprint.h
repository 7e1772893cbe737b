// The fingerprint of a deck's source bytes: SHA-256 as 64 lowercase hex
// digits. Replicas opened from the same bytes carry the same one in their
// meta map.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vmq::edit {

inline constexpr size_t kFingerprintDigits = 64;

std::string source_fingerprint(std::span<const uint8_t> bytes);

}  // namespace vmq::edit

// A keyed hash for cache maps whose keys come from decks: each map draws its
// own random seed, so crafted texts cannot aim at one bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vmq::text {

// A fresh seed from the system's random source.
uint64_t random_hash_seed();

// 64-bit hash of `bytes` under `seed`.
uint64_t seeded_hash(std::string_view bytes, uint64_t seed);

// Mixes one more 64-bit value into a hash.
uint64_t hash_combine(uint64_t hash, uint64_t value);

}  // namespace vmq::text

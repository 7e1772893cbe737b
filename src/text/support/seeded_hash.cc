#include "text/support/seeded_hash.h"

#include <sys/random.h>

#include <cstring>

namespace vmq::text {

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  return x;
}

uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

// One system call: every opened deck's font store seeds three caches, and
// setting up a std::random_device probes the processor each time, which
// costs more than opening a small deck.
uint64_t random_hash_seed() {
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) return seed;
  // No random source: the address of a local still differs between runs.
  int local = 0;
  return mix(reinterpret_cast<uintptr_t>(&local) ^ seed);
}

uint64_t seeded_hash(std::string_view bytes, uint64_t seed) {
  uint64_t h = mix(seed ^ (bytes.size() * kMultiplier));
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n >= 8) {
    h = (h ^ mix(load64(p) + seed)) * kMultiplier;
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  h = (h ^ mix(tail + seed + n)) * kMultiplier;
  return mix(h);
}

uint64_t hash_combine(uint64_t hash, uint64_t value) { return mix((hash ^ value) * kMultiplier + 0x632BE59BD9B4E019ull); }

}  // namespace vmq::text

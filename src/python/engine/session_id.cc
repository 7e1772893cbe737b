/*
 * Makes 64-bit session ids and prints them, together with a counter, as version tokens.
 */
#include "python/engine/session_id.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>

namespace vmq::python {

namespace {

// Each xor-shift and each product with an odd constant modulo 2^64 can be undone, so different
// inputs give different outputs.
std::uint64_t splitmix64_finalise(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

std::uint64_t next_session_id(std::uint64_t client_id) {
  // The only process-wide state: it keeps two sessions opened in the same
  // nanosecond apart.
  static std::atomic<std::uint64_t> counter{0};
  // Relaxed order is enough: only the number itself must be unique, and no other data is published
  // through it.
  const std::uint64_t sequence = counter.fetch_add(1, std::memory_order_relaxed);
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  return splitmix64_finalise(sequence ^ std::rotl(client_id, 32) ^ nanos);
}

std::string format_version_token(std::uint64_t session_id, std::uint64_t counter) {
  // The longest token needs 16 hex digits, a dash, 20 decimal digits and the terminator, 38 bytes
  // in all. Id 255 with counter 3 gives "00000000000000ff-3".
  char text[48];
  const int length = std::snprintf(text, sizeof text, "%016llx-%llu",
                                   static_cast<unsigned long long>(session_id),
                                   static_cast<unsigned long long>(counter));
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace vmq::python

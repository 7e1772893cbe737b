/*
 * Derives session ids from an open count, the client id and the clock.
 */
#include "edit/session/session_id.h"

#include <atomic>
#include <bit>
#include <chrono>

namespace vmq::edit {
namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

// Omits splitmix64's last shift; mix_session_id applies it once to the xor of both halves, which
// gives the same bits.
constexpr uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z;
}

constexpr uint64_t finalise(uint64_t w) {
  w ^= w >> 30;
  w *= 0xBF58476D1CE4E5B9ULL;
  w ^= w >> 27;
  w *= 0x94D049BB133111EBULL;
  w ^= w >> 31;
  return w;
}

uint64_t wall_clock_ns() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return ns < 0 ? 0 : static_cast<uint64_t>(ns);
}

}  // namespace

uint64_t mix_session_id(uint64_t opened_before, uint64_t client_id, uint64_t time_ns) {
  // The rotation keeps small counts and small ids apart: unrotated, count 1 with client 1 and
  // count 2 with client 2 would both xor to 0.
  const uint64_t x = mix((opened_before ^ std::rotl(client_id, 32)) + kGolden);
  const uint64_t y = mix(time_ns + kGolden);
  const uint64_t z = x ^ y;
  const uint64_t w = (0xE220A8397B1DCDAFULL ^ z ^ (z >> 31)) + kGolden;
  return finalise(w);
}

uint64_t next_session_id(uint64_t client_id) {
  // The one process-wide count of opened sessions; only ever incremented.
  static std::atomic<uint64_t> opened{0};
  // Relaxed order is enough, since only the distinctness of the counts matters.
  const uint64_t before = opened.fetch_add(1, std::memory_order_relaxed);
  return mix_session_id(before, client_id, wall_clock_ns());
}

}  // namespace vmq::edit

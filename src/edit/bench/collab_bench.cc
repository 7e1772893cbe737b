// Collaboration benchmark: for a deck and a file of peer updates (each a
// little-endian u32 length and the bytes), a replica opened from the deck
// (its document and scratch replica brought up by one empty update first)
// takes the updates one by one with apply_remote_update, noting its state
// vector after each; then the final deck answers a diff against every one
// of those state vectors. Best of ROUNDS fresh replicas, in CPU time; one
// JSON line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edit/session/collaboration.h"
#include "edit/session/open_from_bytes.h"
#include "edit/session/remote_update.h"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> framed(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    if (length > bytes.size() - at) break;
    out.push_back(bytes.substr(at, length));
    at += length;
  }
  return out;
}

// The calling thread's CPU time: everything runs on it, and CPU time stays
// comparable while other work shares the machine.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vmq;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ROUNDS DECK UPDATES\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const std::string deck = read_file(argv[2]);
  const std::vector<std::string> updates = framed(read_file(argv[3]));
  const std::span<const uint8_t> deck_bytes(reinterpret_cast<const uint8_t*>(deck.data()), deck.size());
  double best_apply = -1, best_diff = -1;
  for (int round = 0; round < rounds; ++round) {
    auto replica = edit::open_session_from_bytes(deck_bytes, pptx::ParseLimits{}, 22);
    if (!replica) {
      std::printf("{\"ok\": false, \"error\": \"the deck does not open\"}\n");
      return 0;
    }
    if (!edit::apply_remote_update(**replica, std::string_view("\0\0", 2))) return 1;
    std::vector<std::string> vectors;
    vectors.reserve(updates.size());
    double applying = 0;
    for (const std::string& update : updates) {
      const double start = thread_seconds();
      auto merged = edit::apply_remote_update(**replica, update);
      applying += thread_seconds() - start;
      if (!merged) {
        std::printf("{\"ok\": false, \"error\": \"%s\"}\n", edit::fmt_edit_error(merged.error()).c_str());
        return 0;
      }
      vectors.push_back(edit::session_state_vector(**replica));
    }
    const double start = thread_seconds();
    size_t bytes = 0;
    for (const std::string& vector : vectors) bytes += edit::session_diff(**replica, vector)->size();
    const double diffing = thread_seconds() - start;
    if (bytes == 0 && !vectors.empty()) return 1;
    best_apply = best_apply < 0 ? applying : std::min(best_apply, applying);
    best_diff = best_diff < 0 ? diffing : std::min(best_diff, diffing);
  }
  std::printf("{\"ok\": true, \"apply\": %.9f, \"diff\": %.9f, \"updates\": %zu}\n", best_apply, best_diff,
              updates.size());
  return 0;
}

// Edits a loaded deck as the fuzz input directs: the program is the
// archive's comment (which the loader ignores), or, when there is none, a
// few bytes drawn from a hash of the input. Eight bytes make one edit (the
// edit, then where it aims and its values). Every edit must succeed or be
// refused with a refusal that changed nothing, and the deck must still read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "edit/session/open_session.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/edit_mix.h"

namespace vmq::edit::fuzzing {

inline constexpr size_t kBytesPerEdit = 8;
inline constexpr size_t kMostEdits = 48;

// The comment of the archive's end record, when the input ends with one.
inline std::span<const uint8_t> archive_comment(std::span<const uint8_t> deck) {
  constexpr size_t kEndRecord = 22;
  if (deck.size() < kEndRecord) return {};
  const size_t lowest = deck.size() > kEndRecord + 65535 ? deck.size() - kEndRecord - 65535 : 0;
  for (size_t at = deck.size() - kEndRecord + 1; at-- > lowest;) {
    if (deck[at] != 0x50 || deck[at + 1] != 0x4B || deck[at + 2] != 0x05 || deck[at + 3] != 0x06) continue;
    const size_t length = deck[at + 20] | (size_t{deck[at + 21]} << 8);
    if (at + kEndRecord + length == deck.size()) return deck.subspan(at + kEndRecord, length);
  }
  return {};
}

inline std::vector<uint8_t> edit_program(std::span<const uint8_t> deck) {
  std::span<const uint8_t> comment = archive_comment(deck);
  if (!comment.empty()) return {comment.begin(), comment.end()};
  uint64_t state = 1469598103934665603ULL;  // FNV-1a, then SplitMix64
  for (uint8_t byte : deck) state = (state ^ byte) * 1099511628211ULL;
  std::vector<uint8_t> program;
  for (size_t i = 0; i < 4 * kBytesPerEdit; ++i) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    program.push_back(static_cast<uint8_t>(z ^ (z >> 31)));
  }
  return program;
}

[[noreturn]] inline void edit_fault(const char* what, const EditError& error) {
  std::fprintf(stderr, "%s: %s\n", what, fmt_edit_error(error).c_str());
  __builtin_trap();
}

// The number of edits that succeeded.
inline size_t check_directed_edits(pptx::PptxPackage package, std::span<const uint8_t> deck) {
  const std::vector<uint8_t> program = edit_program(deck);
  auto session = open_session(std::move(package), 1);
  if (!session.ok()) return 0;  // the opening check has judged this deck already
  size_t succeeded = 0;
  EditSession& s = **session;
  for (size_t at = 0, edits = 0; at + kBytesPerEdit <= program.size() && edits < kMostEdits;
       at += kBytesPerEdit, ++edits) {
    const uint8_t* b = &program[at];
    auto snapshot = snapshot_deck(s);
    if (!snapshot.ok()) edit_fault("the edited deck no longer reads", snapshot.error());
    const auto op = static_cast<testing::EditOp>(b[0] % testing::kEditOps);
    const testing::EditAim aim{b[1], b[2], b[3], b[4], static_cast<uint32_t>(b[5]) | (uint32_t{b[6]} << 8), b[7]};
    const auto origin = static_cast<OriginKind>(b[0] / testing::kEditOps % 4);
    const uint64_t version = s.version();
    if (auto failed = testing::run_edit_op(s, *snapshot, op, aim, origin)) {
      if (!testing::is_edit_refusal(*failed)) edit_fault("an edit failed with no refusal", *failed);
      if (s.version() != version) edit_fault("a refused edit changed the deck", *failed);
    } else {
      ++succeeded;
    }
  }
  auto last = snapshot_deck(s);
  if (!last.ok()) edit_fault("the edited deck no longer reads", last.error());
  return succeeded;
}

}  // namespace vmq::edit::fuzzing

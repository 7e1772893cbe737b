// A character difference of two UTF-8 texts, for rebuilding a paragraph on
// the runs its text came from. Characters compare as Unicode scalar values;
// operations count bytes. The common prefix and suffix are stripped before a
// longest-common-subsequence table is built, and the table is only built
// while it stays small: a larger changed region is deleted and inserted as
// a whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vmq::pptx::write {

enum class DiffKind { Keep, Insert, Delete };

struct DiffOp {
  DiffKind kind;
  size_t bytes;  // of the old text (keep, delete) or of the new text (insert)
  bool operator==(const DiffOp&) const = default;
};

// The largest product of the two changed lengths (in characters) that is
// diffed character by character.
inline constexpr size_t kMaxDiffCells = 1048576;

// Operations turning `old_text` into `new_text`, neighbours of one kind
// merged: keeping what both share, deleting, inserting.
std::vector<DiffOp> diff_text(std::string_view old_text, std::string_view new_text);

}  // namespace vmq::pptx::write

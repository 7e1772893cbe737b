#include "pptx/write/text_diff.h"

#include <algorithm>
#include <cstdint>

namespace vmq::pptx::write {

namespace {

// The byte length of the character starting at `at` (a malformed lead byte
// counts as one character of one byte; a sequence cut short by the end of
// the text ends there).
size_t character_length(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF7) length = 4;
  else if (lead >= 0xE0) length = lead <= 0xEF ? 3 : 1;
  else if (lead >= 0xC0) length = 2;
  length = std::min(length, text.size() - at);
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) return i;
  }
  return length;
}

std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = character_length(text, at);
    out.push_back(text.substr(at, length));
    at += length;
  }
  return out;
}

void push(std::vector<DiffOp>& ops, DiffKind kind, size_t bytes) {
  if (bytes == 0) return;
  if (!ops.empty() && ops.back().kind == kind) {
    ops.back().bytes += bytes;
    return;
  }
  ops.push_back({kind, bytes});
}

}  // namespace

std::vector<DiffOp> diff_text(std::string_view old_text, std::string_view new_text) {
  const std::vector<std::string_view> old_chars = characters(old_text);
  const std::vector<std::string_view> new_chars = characters(new_text);
  size_t head = 0;
  size_t head_bytes = 0;
  while (head < old_chars.size() && head < new_chars.size() && old_chars[head] == new_chars[head]) {
    head_bytes += old_chars[head].size();
    ++head;
  }
  size_t tail = 0;
  size_t tail_bytes = 0;
  while (tail < old_chars.size() - head && tail < new_chars.size() - head &&
         old_chars[old_chars.size() - 1 - tail] == new_chars[new_chars.size() - 1 - tail]) {
    tail_bytes += old_chars[old_chars.size() - 1 - tail].size();
    ++tail;
  }
  const size_t n = old_chars.size() - head - tail;
  const size_t m = new_chars.size() - head - tail;
  auto old_at = [&](size_t i) { return old_chars[head + i]; };
  auto new_at = [&](size_t j) { return new_chars[head + j]; };

  std::vector<DiffOp> ops;
  push(ops, DiffKind::Keep, head_bytes);
  if (n > 0 && m > 0 && n * m <= kMaxDiffCells) {
    // cell(i, j): the common subsequence length of old[i..] and new[j..];
    // at most 1024 within the cell bound, so 16 bits hold it.
    const size_t width = m + 1;
    std::vector<uint16_t> table((n + 1) * width, 0);
    auto cell = [&](size_t i, size_t j) -> uint16_t& { return table[i * width + j]; };
    for (size_t i = n; i-- > 0;) {
      for (size_t j = m; j-- > 0;) {
        cell(i, j) = old_at(i) == new_at(j) ? static_cast<uint16_t>(cell(i + 1, j + 1) + 1)
                                            : std::max(cell(i + 1, j), cell(i, j + 1));
      }
    }
    size_t i = 0;
    size_t j = 0;
    while (i < n && j < m) {
      if (old_at(i) == new_at(j)) {
        push(ops, DiffKind::Keep, old_at(i).size());
        ++i;
        ++j;
      } else if (cell(i + 1, j) < cell(i, j + 1)) {
        push(ops, DiffKind::Insert, new_at(j).size());
        ++j;
      } else {
        push(ops, DiffKind::Delete, old_at(i).size());
        ++i;
      }
    }
    for (; i < n; ++i) push(ops, DiffKind::Delete, old_at(i).size());
    for (; j < m; ++j) push(ops, DiffKind::Insert, new_at(j).size());
  } else {
    push(ops, DiffKind::Delete, old_text.size() - head_bytes - tail_bytes);
    push(ops, DiffKind::Insert, new_text.size() - head_bytes - tail_bytes);
  }
  push(ops, DiffKind::Keep, tail_bytes);
  return ops;
}

}  // namespace vmq::pptx::write

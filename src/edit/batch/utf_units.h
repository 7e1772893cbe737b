// UTF-8 and UTF-16 bookkeeping shared by the batch engine: story texts are
// UTF-8 in the deck document, while targets and read-outs count UTF-16
// code units. Texts are well-formed UTF-8 (stories are checked when read);
// a stray byte still counts as one replacement character, never more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::edit {

// Bytes of the character starting with `lead` (1 for a stray byte).
inline size_t utf8_char_bytes(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

inline bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// UTF-16 units of the UTF-8 text: one per byte that starts a character,
// one more per four-byte character.
inline uint64_t utf16_count(std::string_view utf8) {
  uint64_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_utf8_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Appends the UTF-16 form of the UTF-8 text.
void append_utf16(std::string_view utf8, std::u16string& out);

// The text of the units [start, end); a lone surrogate reads as U+FFFD.
// The caller keeps start <= end <= units.size().
std::string utf16_range_text(std::u16string_view units, uint32_t start, uint32_t end);

}  // namespace vmq::edit

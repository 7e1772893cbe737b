/*
 * Classifies text by its first strong character: plain ASCII is decided byte by byte, and decoding
 * starts only where that scan stops undecided.
 */
#include "text/pieces/direction.h"

#include "text/support/unicode.h"

namespace vmq::text {

CharDirection char_direction(char32_t c) {
  // Tested before the letter check below, because Hebrew and Arabic letters are alphabetic too and
  // would otherwise come out left-to-right.
  if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
      (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF)) {
    return CharDirection::RightToLeft;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return CharDirection::LeftToRight;
  if ((c >= 0x00AA && is_alphabetic(c)) || (c > 0x00B1 && is_numeric(c))) return CharDirection::LeftToRight;
  return CharDirection::Neutral;
}

uint8_t text_direction_class_beyond_one_byte(std::string_view text) {
  // ASCII decides without decoding: letters and digits are left-to-right,
  // the rest neutral.
  size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x80) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return static_cast<uint8_t>(CharDirection::LeftToRight);
    }
  }
  // Everything skipped was neutral single-byte ASCII, so decoding starts on a character boundary:
  // "(" followed by U+05D0 gives 1.
  while (pos < text.size()) {
    const CharDirection d = char_direction(next_code_point(text, pos));
    if (d != CharDirection::Neutral) return static_cast<uint8_t>(d);
  }
  return 2;
}

}  // namespace vmq::text

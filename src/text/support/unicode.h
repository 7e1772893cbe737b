// The Unicode services text layout uses: UTF-8 walking that never fails,
// UTF-16 lengths, white space, case mappings and the character properties of
// the direction and break rules. Properties and case maps come from ICU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::text {

// The code point of the sequence of two to four bytes starting at `pos`,
// advancing `pos` past it; next_code_point for a lead byte of 0x80 or more.
char32_t next_multibyte_code_point(std::string_view text, size_t& pos);

// The code point starting at `pos`, advancing `pos` past it. A byte that
// starts no well-formed sequence reads as U+FFFD and advances by one, so a
// walk over any bytes ends. ASCII, most of any deck's text, is read here.
inline char32_t next_code_point(std::string_view text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  return next_multibyte_code_point(text, pos);
}

// Whether every byte of the text is below 0x80.
bool is_ascii(std::string_view text);

// UTF-16 code units of the text (a code point above U+FFFF counts two).
uint32_t utf16_length(std::string_view text);
inline uint32_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// The Unicode White_Space property; in ASCII, TAB to CR and the space.
bool is_white_space_beyond_ascii(char32_t c);
inline bool is_white_space(char32_t c) {
  if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return is_white_space_beyond_ascii(c);
}
// Whether every character of the text is white space (true for "").
bool all_white_space_beyond_one_byte(std::string_view text);
inline bool all_white_space(std::string_view text) {
  // Most pieces are one ASCII character.
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    return is_white_space(static_cast<unsigned char>(text[0]));
  }
  return all_white_space_beyond_one_byte(text);
}
std::string_view trim_white_space(std::string_view text);

bool is_alphabetic(char32_t c);
bool is_lowercase(char32_t c);
// General category Nd, Nl or No.
bool is_numeric(char32_t c);

// Full lower- and upper-case mappings (one character may become several).
// With `turkic`, i maps to U+0130 in upper case.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text, bool turkic);

// The family key: trimmed of white space, then lower case.
std::string family_key(std::string_view family);

}  // namespace vmq::text

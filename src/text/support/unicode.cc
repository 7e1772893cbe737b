/*
 * Decodes UTF-8 by hand and asks ICU for character properties and case mappings. The walks over a
 * text advance a byte position by at least one each step, so they end on malformed input too. Case
 * mapping instead converts the whole text to an ICU string and back.
 */
#include "text/support/unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstring>

namespace vmq::text {

namespace {

bool continuation(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80;
}

// ICU puts U+FFFD in place of malformed bytes, so a round trip through here does not preserve
// them.
icu::UnicodeString to_icu(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string from_icu(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// `pos` must be below text.size(), as the lead byte is read unchecked. For E2 82 AC, c goes 0x02,
// 0x82, 0x20AC.
char32_t next_multibyte_code_point(std::string_view text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  for (size_t i = 1; i < length; ++i) {
    if (!continuation(text, pos + i)) {
      // Skips only the lead byte, since the next may start a character: E2 41 reads as U+FFFD,
      // then "A".
      ++pos;
      return 0xFFFD;
    }
    c = c << 6 | (static_cast<uint8_t>(text[pos + i]) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80), surrogates (ED A0 80) and values past the Unicode range (F4
  // 90 80 80).
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return c;
}

bool is_ascii(std::string_view text) {
  // Eight bytes a step: one test of their high bits.
  const char* p = text.data();
  size_t n = text.size();
  uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  // The last bytes land in the low byte of `high`, which the mask also covers.
  for (; n > 0; ++p, --n) high |= static_cast<uint8_t>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

uint32_t utf16_length(std::string_view text) {
  uint32_t units = 0;
  // A malformed byte counts one unit, as U+FFFD does.
  for (size_t pos = 0; pos < text.size();) units += utf16_units(next_code_point(text, pos));
  return units;
}

bool is_white_space_beyond_ascii(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool all_white_space_beyond_one_byte(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    if (!is_white_space(next_code_point(text, pos))) return false;
  }
  return true;
}

// The result views the caller's bytes. For "  a b ", first is 2 and last is 5, giving "a b".
std::string_view trim_white_space(std::string_view text) {
  size_t first = 0;
  size_t last = 0;  // end of the last non-white character
  bool seen = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    if (!is_white_space(next_code_point(text, pos))) {
      if (!seen) first = at;
      seen = true;
      last = pos;
    }
  }
  return seen ? text.substr(first, last - first) : std::string_view();
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_lowercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }

bool is_numeric(char32_t c) {
  const int8_t category = u_charType(static_cast<UChar32>(c));
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// The root locale keeps the result independent of the host's language.
std::string lowercase(std::string_view text) { return from_icu(to_icu(text).toLower(icu::Locale::getRoot())); }

std::string uppercase(std::string_view text, bool turkic) {
  icu::UnicodeString source = to_icu(text);
  // Done before toUpper, whose root mapping would turn i into a plain I; U+0130 is already upper
  // case and stays.
  if (turkic) source.findAndReplace(icu::UnicodeString(u'i'), icu::UnicodeString(static_cast<UChar>(0x0130)));
  return from_icu(source.toUpper(icu::Locale::getRoot()));
}

std::string family_key(std::string_view family) { return lowercase(trim_white_space(family)); }

}  // namespace vmq::text

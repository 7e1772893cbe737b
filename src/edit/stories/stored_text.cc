#include "edit/stories/stored_text.h"

#include <optional>
#include <string>

#include "crdt/doc/engine.h"

namespace vmq::edit {
namespace {

// The UTF-16 length of well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF), or none. Such text converts to UTF-16 and back
// unchanged; any other takes the conversions.
std::optional<uint64_t> utf16_length(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  uint64_t units = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      ++units;
      continue;
    }
    size_t extra;
    uint32_t cp;
    uint32_t least;
    if ((c & 0xe0) == 0xc0) {
      extra = 1, cp = c & 0x1f, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, cp = c & 0x0f, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (n - i <= extra) return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    i += extra + 1;
    units += cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

}  // namespace

StoredText stored_text(std::string_view text) {
  if (auto units = utf16_length(text)) return StoredText{std::string(text), *units};
  const std::u16string utf16 = crdt::utf8_to_utf16(text);
  return StoredText{crdt::utf16_to_utf8(utf16), utf16.size()};
}

}  // namespace vmq::edit

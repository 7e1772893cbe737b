/*
 * Converts text between UTF-8 and UTF-16, writing U+FFFD for what it cannot decode instead of
 * failing. Appending decodes one character at a time and splits those above U+FFFF into surrogate
 * pairs. Reading a range joins the pairs again.
 */
#include "edit/batch/utf_units.h"

#include "pptx/xml/text_decoding.h"

namespace vmq::edit {
void append_utf16(std::string_view utf8, std::u16string& out) {
  out.reserve(out.size() + utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    size_t bytes = utf8_char_bytes(lead);
    uint32_t cp = 0xFFFD;
    if (bytes > 1 && i + bytes <= utf8.size()) {
      cp = lead & (0x7F >> bytes);
      for (size_t k = 1; k < bytes; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        if (!is_utf8_continuation(next)) {
          // Only the k bytes before the mismatch are consumed, so the offending byte is read next
          // as a lead of its own.
          cp = 0xFFFD, bytes = k;
          break;
        }
        cp = (cp << 6) | (next & 0x3F);
      }
    } else {
      bytes = 1;
    }
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600, giving the units D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 | (cp >> 10));
      out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
    i += bytes;
  }
}

std::string utf16_range_text(std::u16string_view units, uint32_t start, uint32_t end) {
  std::string out;
  out.reserve(end - start);
  for (uint32_t i = start; i < end; ++i) {
    const uint32_t unit = units[i];
    // A pair cut by `end` counts as a lone surrogate, even if its low half follows in `units`.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      pptx::xml::append_utf8(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      pptx::xml::append_utf8(0xFFFD, out);
    } else {
      pptx::xml::append_utf8(unit, out);
    }
  }
  return out;
}

}  // namespace vmq::edit

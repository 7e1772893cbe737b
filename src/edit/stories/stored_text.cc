#include "edit/stories/stored_text.h"

#include <string>

#include "crdt/doc/engine.h"
#include "crdt/encoding/reader.h"

namespace vmq::edit {

uint64_t utf16_length(std::string_view utf8) {
  uint64_t units = 0;
  for (unsigned char byte : utf8) {
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if (byte >= 0xF0) ++units;           // four bytes: a pair
  }
  return units;
}

// Well-formed text converts to UTF-16 and back unchanged; any other takes
// the conversions, which repair it.
StoredText stored_text(std::string_view text) {
  if (crdt::is_valid_utf8(text)) return StoredText{std::string(text), utf16_length(text)};
  const std::u16string utf16 = crdt::utf8_to_utf16(text);
  return StoredText{crdt::utf16_to_utf8(utf16), utf16.size()};
}

}  // namespace vmq::edit

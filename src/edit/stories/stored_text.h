// A run's text as the document stores and gives it back, worked out without
// a document: the document keeps UTF-16, so invalid UTF-8 is repaired on the
// way in (as crdt::utf8_to_utf16 and utf16_to_utf8 do) and lengths count
// UTF-16 units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::edit {

struct StoredText {
  std::string text;
  uint64_t units = 0;  // UTF-16 code units
};

StoredText stored_text(std::string_view text);

// UTF-16 units of well-formed UTF-8 text; a character above U+FFFF counts two.
uint64_t utf16_length(std::string_view utf8);

}  // namespace vmq::edit

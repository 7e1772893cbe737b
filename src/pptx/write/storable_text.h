// Text from the deck document on its way into a part. Peers can put any
// bytes into a row; XML 1.0 carries neither malformed UTF-8 nor control
// characters, so such a character is written as U+FFFD rather than making
// the whole package unreadable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::pptx::write {

bool is_xml_character(uint32_t code_point);

// The text with every malformed sequence and every character XML cannot
// carry replaced by U+FFFD.
std::string storable_text(std::string_view utf8);

}  // namespace vmq::pptx::write

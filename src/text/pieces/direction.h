// Writing direction of characters and texts, by the first strong character:
// the right-to-left blocks (Hebrew, Arabic and their neighbours) against
// letters and digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace vmq::text {

enum class CharDirection : uint8_t { LeftToRight = 0, RightToLeft = 1, Neutral = 2 };

CharDirection char_direction(char32_t c);

uint8_t text_direction_class_beyond_one_byte(std::string_view text);
// 1: the first strong character is right-to-left; 0: left-to-right; 2: none.
inline uint8_t text_direction_class(std::string_view text) {
  // Most pieces are one ASCII character: a letter or digit, or neutral.
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    const char c = text[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? 0 : 2;
  }
  return text_direction_class_beyond_one_byte(text);
}

}  // namespace vmq::text

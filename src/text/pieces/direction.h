// Writing direction of characters and texts, by the first strong character:
// the right-to-left blocks (Hebrew, Arabic and their neighbours) against
// letters and digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace vmq::text {

enum class CharDirection : uint8_t { LeftToRight = 0, RightToLeft = 1, Neutral = 2 };

CharDirection char_direction(char32_t c);

// 1: the first strong character is right-to-left; 0: left-to-right; 2: none.
uint8_t text_direction_class(std::string_view text);

}  // namespace vmq::text

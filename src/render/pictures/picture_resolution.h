// The horizontal resolution a PNG (pHYs chunk) or JPEG (JFIF header) states
// for itself, in dots per inch; none when it states none or the bytes are
// neither. Reads only the leading bytes it needs, every read bounds-checked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vmq::render {

std::optional<float> picture_resolution(std::span<const uint8_t> bytes);

}  // namespace vmq::render

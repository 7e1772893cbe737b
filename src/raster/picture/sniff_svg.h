// sniff_svg: whether media bytes are to be treated as an SVG document.
// Bytes it accepts never reach a bitmap decoder.
#pragma once

#include <cstdint>
#include <span>

namespace vmq::raster {

// Looks at the first 1,024 bytes (after a UTF-8 byte-order mark): after
// leading blanks the first byte is "<", and "<svg" occurs in the window.
bool sniff_svg(std::span<const uint8_t> bytes);

}  // namespace vmq::raster

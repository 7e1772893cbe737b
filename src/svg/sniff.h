// Whether a picture's media bytes are taken as an SVG document: a "<svg" within
// the first 1,024 bytes of a text that starts (after a byte-order mark and
// blanks) with markup. Reads no more than that window.
#pragma once

#include <string_view>

namespace vmq::svg {

bool sniff_svg(std::string_view bytes);

}  // namespace vmq::svg

/*
 * Tests the start of the media for SVG markup by a plain byte search, without parsing any XML.
 */
#include "raster/picture/sniff_svg.h"

#include <algorithm>
#include <cstring>

namespace vmq::raster {

bool sniff_svg(std::span<const uint8_t> bytes) {
  std::span<const uint8_t> window = bytes.first(std::min<size_t>(bytes.size(), 1024));
  // The mark counts towards the 1,024 bytes, leaving at most 1,021 to search.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) window = window.subspan(3);
  size_t at = 0;
  while (at < window.size() && (window[at] == ' ' || window[at] == '\t' || window[at] == '\n' || window[at] == '\r')) {
    ++at;
  }
  // Empty or all-blank input ends here, before window[at] is read.
  if (at == window.size()) return false;
  if (window.size() < 4 || window[at] != '<') return false;
  static constexpr uint8_t needle[4] = {'<', 's', 'v', 'g'};
  return std::search(window.begin(), window.end(), needle, needle + 4) != window.end();
}

}  // namespace vmq::raster

/*
 * Tells SVG by a plain byte match, without parsing; the match is case-sensitive.
 */
#include "svg/sniff.h"

namespace vmq::svg {

bool sniff_svg(std::string_view bytes) {
  std::string_view window = bytes.substr(0, 1024);
  // The mark counts toward the window, leaving 1,021 bytes to search in a long text.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") window.remove_prefix(3);
  size_t start = 0;
  while (start < window.size() &&
         (window[start] == ' ' || window[start] == '\t' || window[start] == '\n' || window[start] == '\r'))
    ++start;
  if (start == window.size()) return false;
  if (window.size() < 4 || window[start] != '<') return false;
  return window.find("<svg") != std::string_view::npos;
}

}  // namespace vmq::svg

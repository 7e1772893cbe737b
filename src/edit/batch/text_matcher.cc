// Knuth-Morris-Pratt over bytes. A needle of valid UTF-8 starts with a lead
// byte, so no match can begin inside a character: continuing from the
// border after a match finds exactly the matches that begin one character
// or more after its start.
#include "edit/batch/text_matcher.h"

namespace vmq::edit {

TextPattern text_pattern(std::string needle) {
  TextPattern pattern;
  pattern.needle = std::move(needle);
  const std::string& n = pattern.needle;
  pattern.fallback.assign(n.size(), 0);
  uint32_t border = 0;
  for (size_t i = 1; i < n.size(); ++i) {
    while (true) {
      ++pattern.comparisons;
      if (n[i] == n[border]) {
        ++border;
        break;
      }
      if (border == 0) break;
      border = pattern.fallback[border - 1];
    }
    pattern.fallback[i] = border;
  }
  return pattern;
}

TextMatcher text_matcher(const TextPattern& pattern, std::string_view haystack) {
  TextMatcher matcher;
  matcher.pattern = &pattern;
  matcher.haystack = haystack;
  return matcher;
}

std::optional<std::pair<size_t, size_t>> next_text_match(TextMatcher& m) {
  const std::string& needle = m.pattern->needle;
  if (needle.empty()) return std::nullopt;
  const std::vector<uint32_t>& fallback = m.pattern->fallback;
  while (m.position < m.haystack.size()) {
    const char byte = m.haystack[m.position];
    while (true) {
      ++m.comparisons;
      if (byte == needle[m.matched]) {
        ++m.matched;
        break;
      }
      if (m.matched == 0) break;
      m.matched = fallback[m.matched - 1];
    }
    ++m.position;
    if (m.matched == needle.size()) {
      m.matched = fallback[m.matched - 1];
      return std::pair{m.position - needle.size(), m.position};
    }
  }
  return std::nullopt;
}

}  // namespace vmq::edit

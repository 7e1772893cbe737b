// Exact search of a text inside one paragraph's text (UTF-8, byte for byte,
// letter case and normalisation as given). The pattern's failure table is
// built once per search and serves every paragraph, so a search costs time
// linear in the pattern plus the texts searched, however the two overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmq::edit {

struct TextPattern {
  std::string needle;
  std::vector<uint32_t> fallback;  // per prefix length - 1: the longest proper border
  uint64_t comparisons = 0;        // byte comparisons made building the table
};

TextPattern text_pattern(std::string needle);

// One search through one haystack. Matches may overlap: after a match the
// next begins one character after its start.
struct TextMatcher {
  const TextPattern* pattern = nullptr;
  std::string_view haystack;
  size_t position = 0;      // where the next byte comparison happens
  size_t matched = 0;       // needle bytes matched ending at position
  uint64_t comparisons = 0;
};

// `pattern` must outlive the matcher.
TextMatcher text_matcher(const TextPattern& pattern, std::string_view haystack);

// The next match as byte offsets [start, end) of the haystack, or none. An
// empty needle never matches.
std::optional<std::pair<size_t, size_t>> next_text_match(TextMatcher& matcher);

}  // namespace vmq::edit

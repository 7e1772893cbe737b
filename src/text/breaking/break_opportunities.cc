/*
 * Works out where the lines of a paragraph may end, starting from the breaks that LineBreaker
 * finds. Those that would part a bracket, quote or sign from its neighbour are removed first, then
 * breaks after hyphens before digits are added, and the result is sorted again. The order matters
 * because lookups are binary searches over a list with one entry per offset. Offsets count bytes,
 * so the characters on either side of a break are decoded from UTF-8 on the spot.
 */
#include "text/breaking/break_opportunities.h"

#include <algorithm>

#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// No break after these: opening brackets and quotes, prefix currency signs.
constexpr char32_t kNoBreakAfter[] = {
    0x0028, 0x005B, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x201C, 0x3008, 0x300A, 0x300C,
    0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE5,
};

// No break before these: closing punctuation, brackets and quotes, postfix
// signs, ideographic comma and full stop, small katakana, iteration and
// prolonged-sound marks, fullwidth forms.
constexpr char32_t kNoBreakBefore[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00A2, 0x00B0, 0x2019, 0x201D, 0x2020, 0x2021, 0x2026, 0x2030, 0x2032, 0x2033, 0x2103,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B,
    0x309B, 0x309C, 0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3,
    0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE,
    0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D,
};

// The array's length is deduced from the argument, so entries can be added to either list without
// a count to keep in step.
template <size_t N>
bool listed(const char32_t (&list)[N], char32_t c) {
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// The character that ends at `offset`.
char32_t character_before(std::string_view text, size_t offset) {
  // Needs an offset of at least 1. An ASCII byte is a whole character and returns at once.
  const auto last = static_cast<unsigned char>(text[offset - 1]);
  if (last < 0x80) return last;
  size_t start = offset;
  // Walks back over continuation bytes (10xxxxxx) to the lead byte, at most four bytes in all. For
  // U+300C, the bytes E3 80 8C, it passes 8C and 80 and stops on E3.
  do {
    --start;
  } while (start > 0 && offset - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80);
  size_t pos = start;
  const char32_t c = next_code_point(text, pos);
  // A stray continuation byte reads alone.
  return pos == offset ? c : 0xFFFD;
}

bool alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

// The lists' ASCII members, without a walk through them.
bool no_break_after(char32_t c) {
  // Every ASCII character is answered here and never reaches the list, so an ASCII entry added to
  // the list has no effect unless it is added here too. The same holds for no_break_before.
  if (c < 0x80) return c == '(' || c == '[' || c == '{';
  return listed(kNoBreakAfter, c);
}

bool no_break_before(char32_t c) {
  if (c < 0x80) {
    return c == '!' || c == '%' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?' ||
           c == ']' || c == '}';
  }
  return listed(kNoBreakBefore, c);
}

}  // namespace

bool break_allowed_after(std::string_view text, size_t offset) {
  // The start and the end of the text always pass, so the final break survives even after an
  // opening bracket. This also keeps the reads on both sides of the offset inside the text.
  if (offset == 0 || offset >= text.size()) return true;
  if (no_break_after(character_before(text, offset))) return false;
  size_t pos = offset;
  if (no_break_before(next_code_point(text, pos))) return false;
  return true;
}

namespace {

// Binary search, which needs the list sorted by offset. The pointer refers into the caller's
// vector and lasts only as long as its elements stay in place.
const LineBreakOpportunity* find_offset(const std::vector<LineBreakOpportunity>& sorted, uint32_t offset) {
  auto found = std::lower_bound(sorted.begin(), sorted.end(), offset,
                                [](const LineBreakOpportunity& o, uint32_t v) { return o.offset < v; });
  return found == sorted.end() || found->offset != offset ? nullptr : &*found;
}

}  // namespace

bool BreakOpportunities::contains(const std::vector<LineBreakOpportunity>& sorted, uint32_t offset) {
  return find_offset(sorted, offset) != nullptr;
}

// Three answers: nothing where no break exists, false where a line may end, true where it must.
std::optional<bool> BreakOpportunities::at(uint32_t offset) const {
  const LineBreakOpportunity* found = find_offset(sorted_, offset);
  if (found == nullptr) return std::nullopt;
  return found->mandatory;
}

BreakOpportunities collect_break_opportunities(std::string_view text, LineBreaker& breaker) {
  std::vector<LineBreakOpportunity> kept = breaker.breaks(text);
  std::erase_if(kept, [&](const LineBreakOpportunity& o) { return !break_allowed_after(text, o.offset); });
  // A hyphen between an alphanumeric character and a digit allows a break after it.
  std::vector<LineBreakOpportunity> added;
  char32_t previous = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = next_code_point(text, pos);
    // In "2024-05" the hyphen follows the digit 4 and precedes 0, so a break is added at offset 5.
    // In "x -5" the character before the hyphen is a space, so the minus sign stays with its
    // number.
    if ((c == 0x002D || c == 0x2010) && at > 0 && alphanumeric(previous) && pos < text.size() &&
        text[pos] >= '0' && text[pos] <= '9') {
      const auto offset = static_cast<uint32_t>(pos);
      // An offset already present keeps its entry and its mandatory flag. New ones are gathered
      // apart because inserting them into the list now would upset the order this search relies
      // on.
      if (!BreakOpportunities::contains(kept, offset)) added.push_back({offset, false});
    }
    previous = c;
  }
  if (!added.empty()) {
    kept.insert(kept.end(), added.begin(), added.end());
    std::stable_sort(kept.begin(), kept.end(),
                     [](const LineBreakOpportunity& a, const LineBreakOpportunity& b) { return a.offset < b.offset; });
  }
  return BreakOpportunities(std::move(kept));
}

}  // namespace vmq::text

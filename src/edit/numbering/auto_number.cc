#include "edit/numbering/auto_number.h"

#include <algorithm>
#include <string_view>

namespace vmq::edit {
namespace {

// Unicode white space, as the label check understands it.
bool is_space(uint32_t cp) {
  return (cp >= 0x9 && cp <= 0xD) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool has_visible_character(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    len = std::min(len, s.size() - i);
    uint32_t cp = len == 1 ? b0 : (b0 & (0x7F >> len));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    if (!is_space(cp)) return true;
    i += len;
  }
  return false;
}

std::string alpha(uint32_t n, char first) {
  std::string out;
  while (n > 0) {
    out.insert(out.begin(), static_cast<char>(first + (n - 1) % 26));
    n = (n - 1) / 26;
  }
  return out;
}

std::string roman(uint32_t n, bool upper) {
  static constexpr std::pair<uint32_t, std::string_view> kPairs[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, letters] : kPairs) {
    while (n >= value) {
      out += letters;
      n -= value;
    }
  }
  if (upper) std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(c - 32); });
  return out;
}

ListLabel label_for_scheme(std::string_view scheme, uint32_t n) {
  static constexpr std::string_view kSuffixes[] = {"ParenBoth", "ParenR", "Period", "Plain"};
  for (std::string_view suffix : kSuffixes) {
    if (!scheme.ends_with(suffix)) continue;
    const std::string_view family = scheme.substr(0, scheme.size() - suffix.size());
    std::string body;
    if (family == "arabic") {
      body = std::to_string(n);
    } else if (family == "alphaLc") {
      body = alpha(n, 'a');
    } else if (family == "alphaUc") {
      body = alpha(n, 'A');
    } else if (family == "romanLc") {
      body = roman(n, false);
    } else if (family == "romanUc") {
      body = roman(n, true);
    } else {
      return ListLabelNumber{n};
    }
    if (suffix == "ParenBoth") return ListLabelFormatted{"(" + body + ")", n};
    if (suffix == "ParenR") return ListLabelFormatted{body + ")", n};
    if (suffix == "Period") return ListLabelFormatted{body + ".", n};
    return ListLabelFormatted{body, n};
  }
  return ListLabelNumber{n};
}

}  // namespace

ListLabel format_autonumber(ListNumberingState& state, const std::optional<pptx::Bullet>& bullet, uint32_t level,
                            bool has_content) {
  if (!has_content) return ListLabelNone{};
  const uint32_t l = std::min<uint32_t>(level, kListLevels - 1);
  for (uint32_t deeper = l + 1; deeper < kListLevels; ++deeper) state.counters[deeper] = state.starts[deeper] = 0;
  const auto* character = bullet ? std::get_if<pptx::BulletCharacter>(&*bullet) : nullptr;
  const auto* number = bullet ? std::get_if<pptx::BulletAutoNumber>(&*bullet) : nullptr;
  if (number == nullptr) {
    state.counters[l] = state.starts[l] = 0;
    if (character != nullptr && has_visible_character(character->value)) return ListLabelCharacter{character->value};
    return ListLabelNone{};
  }
  const uint32_t start = number->start_at == 0 ? 1 : std::min<uint32_t>(number->start_at, 32767);
  uint32_t& counter = state.counters[l];
  if (counter == 0 || (number->restart && state.starts[l] != start)) {
    counter = state.starts[l] = start;
  } else {
    if (counter != UINT32_MAX) ++counter;
    if (counter == start) state.starts[l] = start;
  }
  const uint32_t n = std::clamp<uint32_t>(counter, 1, kMaxShownListNumber);
  return label_for_scheme(number->scheme, n);
}

std::string next_list_number(const ListLabel& label) {
  if (const auto* c = std::get_if<ListLabelCharacter>(&label)) return c->text;
  if (const auto* n = std::get_if<ListLabelNumber>(&label)) return std::to_string(n->n) + ".";
  if (const auto* f = std::get_if<ListLabelFormatted>(&label)) return f->text;
  return {};
}

}  // namespace vmq::edit

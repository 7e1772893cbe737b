/*
 * Picks local references out of attribute values and style text, and decides whether one may be
 * kept. The finders answer with a code that refuses an outside or unreadable url(), and with an id
 * when one was read. check_svg_reference then looks that id up in an IdIndex, which must already
 * cover the whole document, because an id it lacks is accepted.
 */
#include "svg/references.h"

#include "pptx/xml/text_decoding.h"
#include "svg/values.h"

namespace vmq::svg {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_id_breaker(uint32_t c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // controls, blanks, NEL, NBSP
  switch (c) {
    case '"': case '&': case '\'': case '(': case ')': case ',': case ';': case '<': case '>': case '\\':
    case '{': case '}':
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

size_t find_nocase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // Adding the needle's length to i, instead of subtracting it from the text's, keeps a needle
  // longer than the text from wrapping the unsigned bound.
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && lower(text[i + j]) == lower(needle[j])) ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The limit of 256 counts bytes, but the breaker test needs whole code points: "à" is the bytes C3
// A0, and A0 taken alone would look like a no-break space.
bool is_valid_svg_id(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  size_t pos = 0;
  while (pos < id.size()) {
    if (is_id_breaker(pptx::xml::next_code_point(id, pos))) return false;
  }
  return true;
}

// The bit is the name's place in kNames, so "g" gives 2 and an unknown name 0. The loop bound must
// follow the length of the list.
uint32_t element_kind_bit(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "svg",  "g",      "defs",    "title", "desc",     "metadata", "style",          "path",
      "rect", "circle", "ellipse", "line",  "polyline", "polygon",  "linearGradient", "radialGradient",
      "stop", "clipPath", "symbol", "use",  "a",        "image",    "text",           "tspan"};
  for (uint32_t i = 0; i < 24; ++i)
    if (kNames[i] == name) return 1u << i;
  return 0;
}

SvgRejection check_svg_reference(std::string_view id, std::string_view property, const IdIndex& index) {
  if (!is_valid_svg_id(id)) return SvgRejection::NotAllowed;
  const std::string key(id);
  // Tested before the emitted kinds, so an id shared by a hidden and an emitted element is
  // refused.
  if (index.hidden_ids.count(key)) return SvgRejection::NotAllowed;
  const auto it = index.target_kinds.find(key);
  if (it == index.target_kinds.end()) return kAccepted;
  uint32_t accepted;
  if (property == "fill" || property == "stroke" || property == "gradient")
    accepted = element_kind_bit("linearGradient") | element_kind_bit("radialGradient");
  else if (property == "clip-path") accepted = element_kind_bit("clipPath");
  else if (property == "mask" || property == "filter" || property == "marker" || property == "marker-start" ||
           property == "marker-mid" || property == "marker-end")
    accepted = 0;  // no element of those kinds is ever written
  else return kAccepted;
  // Every kind carrying the id must fit. If a linearGradient and a rect share it, a fill reference
  // leaves the rect bit over and is refused.
  return (it->second & ~accepted) ? SvgRejection::NotAllowed : kAccepted;
}

FoundReference parse_href_fragment(std::string_view value) {
  size_t p = 0;
  while (p < value.size() && is_svg_space(value[p])) ++p;
  if (p == value.size() || value[p] != '#') return {SvgRejection::BadReference, std::nullopt};
  return {kAccepted, parse_local_iri(value.substr(p))};
}

FoundReference paint_reference(std::string_view value) {
  if (auto paint = parse_svg_paint(value); paint && paint->kind == PaintKind::Url) return {kAccepted, paint->id};
  if (contains_nocase(value, "url(")) return {SvgRejection::BadReference, std::nullopt};
  return {};
}

FoundReference func_iri_reference(std::string_view value) {
  if (value == "none") return {};
  if (auto id = parse_url_reference(value)) return {kAccepted, id};
  if (contains_nocase(value, "url(")) return {SvgRejection::BadReference, std::nullopt};
  return {};
}

// The ids appended are views into `text`, which must outlive them.
SvgRejection scan_style_references(std::string_view text, std::vector<std::string_view>& ids) {
  size_t pos = 0;
  while (true) {
    const size_t at = find_nocase(text, "url(", pos);
    if (at == std::string_view::npos) return kAccepted;
    const size_t hash = at + 4;
    if (hash >= text.size() || text[hash] != '#') return SvgRejection::BadReference;
    size_t p = hash + 1;
    while (p < text.size() && text[p] != ' ' && text[p] != '"' && text[p] != '\'' && text[p] != '(' && text[p] != ')')
      ++p;
    if (p == text.size() || text[p] != ')') return SvgRejection::Unsupported;
    // The function name may be written in any case; the reader wants "url(".
    std::string function = "url(" + std::string(text.substr(hash, p + 1 - hash));
    auto id = parse_url_reference(function);
    if (!id) return SvgRejection::Unsupported;
    // Cut from `text` and not from `function`, whose storage ends with this turn of the loop.
    ids.push_back(text.substr(hash + 1, p - hash - 1));
    pos = p + 1;
  }
}

}  // namespace vmq::svg

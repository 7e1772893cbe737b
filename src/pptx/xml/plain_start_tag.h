// The usual start tag read in one pass, for the parser's fast path: ASCII
// names, values of plain bytes between quotes, and a list short enough for a
// fixed buffer. Any other tag is declined untouched; the tokenizer's general
// reading then takes it, faults included, so declining is never wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pptx/xml/byte_blocks.h"
#include "pptx/xml/element.h"
#include "pptx/xml/tokenizer.h"

namespace vmq::pptx::xml {

inline constexpr size_t kPlainAttributeRoom = 16;  // longer lists take the general path

struct PlainStartTag {
  std::string_view name;
  size_t end = 0;  // offset just after the tag
  size_t attribute_count = 0;
  uint64_t attribute_bytes = 0;  // of the names and values together
  bool empty = false;
  bool ascending = true;  // each name above the one before in byte order, so none repeats
};

// Bytes of names: 1 for ASCII name bytes, 2 for the bytes at or above 0x80
// (name bytes too, but not of a plain name), 0 for the rest.
struct PlainNameByteTable {
  uint8_t kind[256];
  constexpr PlainNameByteTable() : kind() {
    for (int c = 0; c < 256; ++c) kind[c] = kNameBytes.allowed[c] ? (c < 0x80 ? 1 : 2) : 0;
  }
};
inline constexpr PlainNameByteTable kPlainNameBytes{};

// The end of the ASCII name from `p` (`p` itself when none starts there), or
// null when a byte at or above 0x80 continues it.
[[gnu::always_inline]] inline const char* skip_plain_name(const char* p, const char* end) {
#if defined(VMQ_XML_BYTE_BLOCKS)
  if (end - p >= kBlockBytes) {
    const uint32_t stops = plain_name_stops(p);
    if (stops == 0) {
      p += kBlockBytes;
    } else {
      p += __builtin_ctz(stops);
      // Most stops are real; the few name bytes among them go on below.
      if (kPlainNameBytes.kind[static_cast<unsigned char>(*p)] == 0) return p;
    }
  }
#endif
  uint8_t kind = 0;
  while (p < end && (kind = kPlainNameBytes.kind[static_cast<unsigned char>(*p)]) == 1) ++p;
  return p < end && kind == 2 ? nullptr : p;
}

// The closing `Quote` of a plain value from `p`, or null when a byte a plain
// value never holds, or the end of the input, comes first.
template <char Quote>
[[gnu::always_inline]] inline const char* find_plain_value_end(const char* p, const char* end) {
#if defined(VMQ_XML_BYTE_BLOCKS)
  while (end - p >= kBlockBytes) {
    const uint32_t stops = plain_value_stops(p, Quote);
    if (stops != 0) {
      p += __builtin_ctz(stops);
      return *p == Quote ? p : nullptr;
    }
    p += kBlockBytes;
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == static_cast<unsigned char>(Quote)) return p;
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<') return nullptr;
  }
  return nullptr;
}

// White space between the parts of a tag, which is mostly one space.
[[gnu::always_inline]] inline const char* skip_tag_spaces(const char* p, const char* end) {
  if (p < end && *p == ' ') ++p;
  while (p < end && is_space_byte(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads the start or empty-element tag at `at`, where input[at] is '<'.
// Fills `tag` and returns true only for a tag of the usual kind, which the
// general reading would split into the same name and attributes without a
// fault. Markup that is no start tag ("</", "<!", "<?") has no name here.
// The attributes, borrowing the input's bytes, are built in `attributes`,
// room for kPlainAttributeRoom of them; they own nothing, so they move on
// as copies of their bytes.
[[gnu::always_inline]] inline bool read_plain_start_tag(std::string_view input, size_t at, PlainStartTag& tag,
                                                        XmlAttribute* attributes) {
  const char* const data = input.data();
  const char* const end = data + input.size();
  const char* const name_begin = data + at + 1;
  const char* p = skip_plain_name(name_begin, end);
  if (p == nullptr || p == name_begin) return false;
  tag.name = std::string_view(name_begin, static_cast<size_t>(p - name_begin));
  size_t count = 0;
  uint64_t bytes = 0;
  bool ascending = true;
  for (;;) {
    const char* const before = p;
    p = skip_tag_spaces(p, end);
    if (p >= end) return false;
    if (*p == '>' || *p == '/') {
      const bool empty = *p == '/';
      if (empty && (p + 1 >= end || p[1] != '>')) return false;
      tag.end = static_cast<size_t>(p - data) + (empty ? 2 : 1);
      tag.attribute_count = count;
      tag.attribute_bytes = bytes;
      tag.empty = empty;
      tag.ascending = ascending;
      return true;
    }
    if (p == before || count == kPlainAttributeRoom) return false;
    const char* const attribute_begin = p;
    p = skip_plain_name(p, end);
    if (p == nullptr || p == attribute_begin) return false;
    const std::string_view name(attribute_begin, static_cast<size_t>(p - attribute_begin));
    if (p < end && *p != '=') {
      while (p < end && is_space_byte(static_cast<unsigned char>(*p))) ++p;
      if (p >= end || *p != '=') return false;
    }
    ++p;
    if (p < end && *p != '"') {
      while (p < end && is_space_byte(static_cast<unsigned char>(*p))) ++p;
      if (p >= end || (*p != '"' && *p != '\'')) return false;
    }
    if (p >= end) return false;
    const char* const value_begin = p + 1;
    const char* const close =
        *p == '"' ? find_plain_value_end<'"'>(value_begin, end) : find_plain_value_end<'\''>(value_begin, end);
    if (close == nullptr) return false;
    if (count != 0 && ascending) {
      // Names are never empty; most differ in their first byte.
      const std::string_view previous = attributes[count - 1].name.view();
      const auto a = static_cast<unsigned char>(previous[0]);
      const auto b = static_cast<unsigned char>(name[0]);
      if (a > b || (a == b && !(previous < name))) ascending = false;
    }
    const size_t value_size = static_cast<size_t>(close - value_begin);
    bytes += name.size() + value_size;
    ::new (static_cast<void*>(attributes + count))
        XmlAttribute{XmlString::borrowed(name), XmlString::borrowed(std::string_view(value_begin, value_size))};
    ++count;
    p = close + 1;
  }
}

// Puts the attributes of a tag that is not in name order in order; false
// when a name repeats (the general path then reports it).
bool sort_plain_attributes(XmlAttribute* attributes, size_t count);

}  // namespace vmq::pptx::xml

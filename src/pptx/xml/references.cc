#include "pptx/xml/references.h"

#include <cstdint>

#include "pptx/xml/text_decoding.h"

namespace vmq::pptx::xml {
namespace {

std::string printable(std::string_view bytes) {
  constexpr size_t kMax = 32;
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  if (bytes.size() > kMax) out += "...";
  return out;
}

int digit_value(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "#123" or "#x1F"; false unless it names a code point in 1..10FFFF
// that is not a surrogate.
bool parse_character_reference(std::string_view name, uint32_t& code_point) {
  std::string_view digits = name.substr(1);
  const bool hex = !digits.empty() && digits.front() == 'x';
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return false;
  uint32_t value = 0;
  for (char c : digits) {
    const int d = digit_value(c, hex);
    if (d < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    if (value > 0x10FFFF) return false;  // also keeps the arithmetic far from overflow
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return false;
  code_point = value;
  return true;
}

bool is_xml_char(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         cp >= 0x10000;
}

}  // namespace

ReferenceStatus resolve_reference(std::string_view name, ReferenceContext context, std::string& out,
                                  std::string& message) {
  if (!name.empty() && name.front() == '#') {
    uint32_t cp = 0;
    if (!parse_character_reference(name, cp)) {
      message = "invalid character reference &" + printable(name) + ";";
      return ReferenceStatus::Malformed;
    }
    if (context == ReferenceContext::Content && !is_xml_char(cp)) return ReferenceStatus::Unsafe;
    append_utf8(cp, out);
    return ReferenceStatus::Resolved;
  }
  if (name == "lt") {
    out.push_back('<');
  } else if (name == "gt") {
    out.push_back('>');
  } else if (name == "amp") {
    out.push_back('&');
  } else if (name == "apos") {
    out.push_back('\'');
  } else if (name == "quot") {
    out.push_back('"');
  } else if (context == ReferenceContext::Content) {
    return ReferenceStatus::Unsafe;
  } else {
    message = "unknown entity &" + printable(name) + "; in attribute value";
    return ReferenceStatus::Malformed;
  }
  return ReferenceStatus::Resolved;
}

bool normalize_attribute_value(std::string_view decoded, std::string& out, std::string& message) {
  out.reserve(out.size() + decoded.size());
  const size_t n = decoded.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = decoded[i];
    if (c == '\t' || c == '\n') {
      out.push_back(' ');
    } else if (c == '\r') {
      out.push_back(' ');
      if (i + 1 < n && decoded[i + 1] == '\n') ++i;
    } else if (c == '&') {
      const size_t semicolon = decoded.find(';', i + 1);
      if (semicolon == std::string_view::npos) {
        message = "entity reference in attribute value not terminated by ';'";
        return false;
      }
      const std::string_view name = decoded.substr(i + 1, semicolon - i - 1);
      if (resolve_reference(name, ReferenceContext::AttributeValue, out, message) != ReferenceStatus::Resolved) {
        if (name.empty()) message = "empty entity reference '&;' in attribute value";
        return false;
      }
      i = semicolon;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace vmq::pptx::xml

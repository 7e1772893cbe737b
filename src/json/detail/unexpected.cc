/*
 * Builds the text of error messages by plain appending, with no shared state. One part turns input
 * text into a quoted, escaped description, which fits as the found argument of the invalid type
 * and value messages. The other lists the accepted names and ends the unknown variant and field
 * messages.
 */
#include "json/detail/unexpected.h"

#include <cstdio>

namespace vmq::json::detail {

std::string unexpected_string(std::string_view text) {
  std::string out = "string \"";
  // Covers the 8 bytes of the opening, the closing quote and unescaped text; escapes may still
  // make the string grow.
  out.reserve(text.size() + 10);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      // Here continue moves the for loop on, so a short escape skips the numeric handling below.
      case '\0': out += "\\0"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    unsigned code = 0;
    bool escape = false;
    if (c < 0x20 || c == 0x7F) {
      code = c;
      escape = true;
    } else if (c == 0xC2 && i + 1 < text.size()) {
      // U+0080..U+009F, the second block of control characters.
      unsigned char d = static_cast<unsigned char>(text[i + 1]);
      if (d >= 0x80 && d <= 0x9F) {
        code = d;
        escape = true;
        ++i;
      }
    }
    if (escape) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", code);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out += "\"";
  return out;
}

std::string name_list(const std::string_view* names, size_t count, std::string_view none) {
  std::string out;
  auto quoted = [&out](std::string_view name) {
    out += '`';
    out += name;
    out += '`';
  };
  // With a count of zero names is not read, so it may be null.
  if (count == 0) {
    out += none;
  } else if (count == 1) {
    quoted(names[0]);
  } else if (count == 2) {
    quoted(names[0]);
    out += " or ";
    quoted(names[1]);
  } else {
    out += "one of ";
    for (size_t i = 0; i < count; ++i) {
      if (i) out += ", ";
      quoted(names[i]);
    }
  }
  return out;
}

std::string unknown_variant(std::string_view found, const std::string_view* names, size_t count) {
  std::string out = "unknown variant `";
  out += found;
  out += "`, expected ";
  return out + name_list(names, count, "there are no variants");
}

std::string unknown_field(std::string_view found, const std::string_view* names, size_t count) {
  std::string out = "unknown field `";
  out += found;
  out += "`, expected ";
  return out + name_list(names, count, "there are no fields");
}

// Adds no quotes or escapes, so found must arrive already worded for display.
std::string invalid_type(std::string_view found, std::string_view expecting) {
  std::string out = "invalid type: ";
  out += found;
  out += ", expected ";
  out += expecting;
  return out;
}

std::string invalid_value(std::string_view found, std::string_view expecting) {
  std::string out = "invalid value: ";
  out += found;
  out += ", expected ";
  out += expecting;
  return out;
}

}  // namespace vmq::json::detail

/*
 * Makes deck text literal by putting backslashes, entities or no-break spaces in front of, or in
 * place of, the bytes that Markdown or HTML would act on. The inline escape comes first and the
 * line-start escape second; the other way round, the backslash added at the line start would
 * itself be escaped. UTF-8 passes through unchanged except for the two separators that
 * line_break_at finds.
 */
#include "edit/structured/markdown/markdown_escape.h"

namespace vmq::edit {

namespace {

// Line feed, carriage return, U+2028 and U+2029: the byte length of the
// break at `i`, or 0.
size_t line_break_at(std::string_view text, size_t i) {
  if (text[i] == '\n' || text[i] == '\r') return 1;
  if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
      static_cast<unsigned char>(text[i + 1]) == 0x80 &&
      (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
    return 3;
  }
  return 0;
}

bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

}  // namespace

std::string escape_markdown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    if (size_t n = line_break_at(text, i)) {
      out += ' ';
      i += n;
      continue;
    }
    char c = text[i];
    switch (c) {
      case '*': case '<': case '>': case '[': case '\\': case ']': case '_': case '`': case '|': case '~':
        out += '\\';
        out += c;
        break;
      case '&':
        // An ampersand matters only where an entity could start: "R&D" becomes "R\&D", while "a &
        // b" stays as it is.
        if (i + 1 < text.size() && (ascii_alnum(text[i + 1]) || text[i + 1] == '#')) out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
    ++i;
  }
  // A final "!" would turn a link placed right after this text into an image. Inside the text "["
  // is already escaped, so only the last byte needs care.
  if (!out.empty() && out.back() == '!') out.insert(out.size() - 1, 1, '\\');
  return out;
}

std::string escape_block_start(std::string_view line) {
  size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // Markdown numbers lists with at most nine digits. "12. x" becomes "12\. x", while "3.5" is kept
  // because no blank follows the dot.
  if (digits >= 1 && digits <= 9 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
    size_t after = digits + 1;
    if (after == line.size() || line[after] == ' ' || line[after] == '\t') {
      std::string out(line.substr(0, digits));
      out += '\\';
      out += line.substr(digits);
      return out;
    }
  }
  if (!line.empty() && (line[0] == '-' || line[0] == '=' || line[0] == '#' || line[0] == '+')) {
    return "\\" + std::string(line);
  }
  return std::string(line);
}

std::string protect_line_start(std::string_view line) {
  std::string out;
  size_t i = 0;
  for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i) {
    // Ordinary blanks would be stripped, or from four on read as code.
    for (int k = 0; k < (line[i] == '\t' ? 4 : 1); ++k) out += kNoBreakSpace;
  }
  out += escape_block_start(line.substr(i));
  return out;
}

std::string escape_html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    if (size_t n = line_break_at(text, i)) {
      out += ' ';
      i += n;
      continue;
    }
    switch (text[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += text[i];
    }
    ++i;
  }
  return out;
}

}  // namespace vmq::edit

/*
 * Turns a number into text under a spreadsheet-style format code. The code is split into sections
 * at semicolons, one is chosen by the sign of the value, and its brackets are rewritten. The
 * result is read once for literal text and once for the digit pattern, and the rounded digits are
 * fitted to that pattern. Codes with dates, times, exponents or unknown brackets yield no text,
 * which leaves the fallback to the caller. The plain default number text is made here too.
 */
#include "render/chart/number_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "text/support/unicode.h"

namespace vmq::render::chart {

namespace {

constexpr size_t kMaxDecimals = 9;
constexpr size_t kMaxLeadingZeros = 65535;

// Byte length of the UTF-8 character starting at `pos` (1 for a bad byte).
size_t char_length(std::string_view text, size_t pos) {
  size_t next = pos;
  text::next_code_point(text, next);
  return next > pos ? next - pos : 1;
}

bool is_escape(char c) { return c == '\\' || c == '_' || c == '*'; }

std::vector<std::string_view> split_sections(std::string_view code) {
  std::vector<std::string_view> sections;
  bool quoted = false;
  size_t start = 0;
  for (size_t pos = 0; pos < code.size();) {
    const char c = code[pos];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && is_escape(c)) {
      // The character after an escape is skipped whole, so an escaped semicolon or quote neither
      // splits the code nor opens quoted text.
      pos += 1;
      if (pos < code.size()) pos += char_length(code, pos);
      continue;
    } else if (!quoted && c == ';') {
      sections.push_back(code.substr(start, pos - start));
      start = pos + 1;
    }
    pos += char_length(code, pos);
  }
  // The tail is added even when empty, so there is at least one section and "0;" has two. The
  // views point into `code`, which must outlive them.
  sections.push_back(code.substr(start));
  return sections;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string fixed(double value, int decimals) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  // snprintf returned the full length, which can pass 300 digits for a large double. The extra
  // byte takes the terminator and is cut off again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Bracket expressions rewritten: currency texts escaped, colours removed.
std::optional<std::string> rewrite_brackets(std::string_view section) {
  static constexpr std::string_view kColors[] = {"black", "blue",    "cyan",  "green",
                                                 "magenta", "red", "white", "yellow"};
  std::string out;
  size_t pos = 0;
  while (pos < section.size()) {
    const size_t open = section.find('[', pos);
    if (open == std::string_view::npos) break;
    const size_t close = section.find(']', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    out.append(section.substr(pos, open - pos));
    const std::string_view content = section.substr(open + 1, close - open - 1);
    if (!content.empty() && content.front() == '$') {
      std::string_view currency = content.substr(1);
      // Text from the hyphen on is dropped: "[$Rs-4009]" becomes "\R\s". The escapes keep
      // refused() from taking the s for seconds, and digits or points in a currency text from
      // being read as placeholders.
      currency = currency.substr(0, currency.find('-'));
      for (size_t i = 0; i < currency.size();) {
        const size_t len = char_length(currency, i);
        out += '\\';
        out.append(currency.substr(i, len));
        i += len;
      }
    } else {
      bool known = content.size() >= 5 && equals_ignoring_case(content.substr(0, 5), "color");
      for (std::string_view color : kColors) known = known || equals_ignoring_case(content, color);
      // An unrecognised bracket, such as the condition "[>100]", makes the whole section unusable.
      if (!known) return std::nullopt;
    }
    pos = close + 1;
  }
  out.append(section.substr(pos));
  return out;
}

// Dates, times and exponents: letters outside quoted and escaped text.
bool refused(std::string_view section) {
  bool quoted = false;
  for (size_t pos = 0; pos < section.size();) {
    const char c = section[pos];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && is_escape(c)) {
      pos += 1;
      if (pos < section.size()) pos += char_length(section, pos);
      continue;
    } else if (!quoted) {
      if (c == 'e' || c == 'E' || c == 'd' || c == 'h' || c == 's' || c == 'y') return true;
      // An m counts as a date part only before a slash, so "0 m" stays usable and prints 5 as "5
      // m".
      if (c == 'm' && pos + 1 < section.size() && section[pos + 1] == '/') return true;
    }
    pos += char_length(section, pos);
  }
  return false;
}

struct LiteralParts {
  std::string prefix;
  std::string suffix;
};

bool is_placeholder(char c) { return c == '#' || c == '0' || c == '?' || c == '.' || c == ',' || c == '%'; }

LiteralParts literal_parts(std::string_view section) {
  LiteralParts parts;
  bool seen_placeholder = false;
  for (size_t pos = 0; pos < section.size();) {
    std::string& out = seen_placeholder ? parts.suffix : parts.prefix;
    const char c = section[pos];
    if (c == '"') {
      const size_t end = section.find('"', pos + 1);
      const size_t stop = end == std::string_view::npos ? section.size() : end;
      out.append(section.substr(pos + 1, stop - pos - 1));
      pos = end == std::string_view::npos ? section.size() : end + 1;
    } else if (c == '\\') {
      pos += 1;
      if (pos < section.size()) {
        const size_t len = char_length(section, pos);
        out.append(section.substr(pos, len));
        pos += len;
      }
    } else if (c == '_' || c == '*') {
      // A backslash prints the character after it, while these two marks drop it.
      pos += 1;
      if (pos < section.size()) pos += char_length(section, pos);
    } else if (is_placeholder(c)) {
      seen_placeholder = true;
      pos += 1;
    } else {
      const size_t len = char_length(section, pos);
      out.append(section.substr(pos, len));
      pos += len;
    }
  }
  return parts;
}

std::string digit_pattern(std::string_view section) {
  std::string pattern;
  bool point = false;
  for (size_t pos = 0; pos < section.size();) {
    const char c = section[pos];
    if (c == '"') {
      const size_t end = section.find('"', pos + 1);
      pos = end == std::string_view::npos ? section.size() : end + 1;
      continue;
    }
    if (is_escape(c)) {
      pos += 1;
      if (pos < section.size()) pos += char_length(section, pos);
      continue;
    }
    if (c == '0' || c == '#' || c == '?') pattern += c;
    // Later points are ignored, and commas are left out: "#,##0.00" gives "###0.00".
    if (c == '.' && !point) pattern += c, point = true;
    pos += char_length(section, pos);
  }
  return pattern;
}

bool has_any(std::string_view text, std::string_view chars) { return text.find_first_of(chars) != std::string_view::npos; }

}  // namespace

std::string plain_number_text(double value) {
  // 12.34 gives "12.3", while 250.7 gives "251" and 3.004 gives "3".
  const bool whole = std::fabs(value) >= 100 || std::fabs(value - std::trunc(value)) < 0.01;
  return fixed(value, whole ? 0 : 1);
}

std::string group_thousands(std::string_view number) {
  const size_t point = number.find('.');
  const std::string_view integer = number.substr(0, point);
  std::string out;
  for (size_t i = 0; i < integer.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: in "1234" that is at i = 1, giving
    // "1,234".
    if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  if (point != std::string_view::npos) out.append(number.substr(point));
  return out;
}

std::optional<std::string> format_number_code(double value, std::string_view code) {
  if (!std::isfinite(value) || code.empty()) return std::nullopt;
  const std::vector<std::string_view> sections = split_sections(code);
  size_t chosen = 0;
  if (sections.size() >= 2) {
    // With two sections zero uses the first; a third section takes it over. Sections after the
    // third are not used.
    if (value < 0) chosen = 1;
    else if (value == 0 && sections.size() >= 3) chosen = 2;
  }
  const std::string_view raw = sections[chosen];
  // Tested before refused(), which would reject the e in "General".
  if (equals_ignoring_case(raw, "general")) return plain_number_text(value);

  const std::optional<std::string> processed = rewrite_brackets(raw);
  if (!processed || refused(*processed)) return std::nullopt;
  const std::string_view section = *processed;
  const LiteralParts literal = literal_parts(section);
  // A section without digits prints just its literals. An empty one gives an empty string rather
  // than nullopt, so "0;;" hides negative numbers and zeros.
  if (!has_any(section, "0#?")) return literal.prefix + literal.suffix;

  const std::string pattern = digit_pattern(section);
  const size_t point = pattern.find('.');
  const std::string_view integer_pattern = std::string_view(pattern).substr(0, point);
  const std::string_view fraction_pattern =
      point == std::string::npos ? std::string_view() : std::string_view(pattern).substr(point + 1);

  const bool percent = has_any(section, "%");
  const double scaled_value = percent ? value * 100 : value;
  const size_t decimals = std::min(fraction_pattern.size(), kMaxDecimals);
  // Shifting the point turns rounding to decimals into rounding to a whole number: 1234.5 with
  // "#,##0.00" becomes 123450, later cut into "1234" and "50". The product can overflow to
  // infinity, hence the test after it.
  const double scaled = std::fabs(scaled_value) * std::pow(10.0, static_cast<double>(decimals));
  if (!std::isfinite(scaled)) return std::nullopt;
  // The rounded magnitude stays a double: written out whole, its digits are
  // exact whatever its size, and the point is placed among them.
  std::string digits = fixed(std::round(scaled), 0);
  // Pads so that at least one integer digit remains: 0.05 with two decimals has the digits "5",
  // padded to "005" and cut into "0" and "05".
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string integer_digits = digits.substr(0, digits.size() - decimals);
  std::string fraction_digits = digits.substr(digits.size() - decimals);

  size_t zeros = 0;
  for (char c : integer_pattern) zeros += c == '0';
  if (zeros > kMaxLeadingZeros) return std::nullopt;
  // Without a 0 before the point, a lone zero disappears: 0.5 with "#.0" prints ".5".
  if (integer_digits == "0" && zeros == 0) {
    integer_digits.clear();
  } else if (integer_digits.size() < zeros) {
    integer_digits.insert(0, zeros - integer_digits.size(), '0');
  }

  std::string number = integer_digits;
  if (point != std::string::npos) {
    size_t keep = fraction_digits.size();
    // Trailing zeros are trimmed from the right until a nonzero digit or a 0 placeholder: 2.5 with
    // "0.0##" has "500" and keeps "5". A ? leaves a space instead, which keeps the length.
    while (keep > 0 && fraction_digits[keep - 1] == '0') {
      const char placeholder = fraction_pattern[keep - 1];
      if (placeholder == '?') {
        fraction_digits[keep - 1] = ' ';
      } else if (placeholder == '#') {
        fraction_digits.erase(keep - 1, 1);
      } else {
        break;
      }
      --keep;
    }
    number += '.';
    number += fraction_digits;
  }
  // Grouping comes after the zero padding, so 7 with "0,000" prints "0,007".
  if (has_any(section, ",")) number = group_thousands(number);

  std::string out;
  // A value that rounds to zero shows no sign.
  if (scaled_value < 0 && chosen == 0 && has_any(number, "123456789")) out += '-';
  // The sign stands before the prefix, so -5 with "$0" prints "-$5". A separate negative section
  // gets no automatic sign: "0;(0)" prints "(5)".
  out += literal.prefix;
  out += number;
  out += literal.suffix;
  if (percent) out += '%';
  return out;
}

}  // namespace vmq::render::chart

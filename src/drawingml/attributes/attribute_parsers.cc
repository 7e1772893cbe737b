#include "drawingml/attributes/attribute_parsers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vmq::drawingml {
namespace {

// Byte length of a Unicode white-space character encoded in UTF-8 at the
// start (front = true) or the end of `text`, or 0.
size_t white_space_length(std::string_view text, bool front) {
  static constexpr std::string_view kMultiByte[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
      "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
      "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  if (text.empty()) return 0;
  const char edge = front ? text.front() : text.back();
  if (edge == ' ' || (edge >= '\t' && edge <= '\r')) return 1;
  // Every multi-byte one starts and ends with a byte above ASCII: numbers,
  // nearly all that is trimmed here, need no search.
  if (static_cast<unsigned char>(edge) < 0x80) return 0;
  for (std::string_view ws : kMultiByte) {
    if (front ? text.starts_with(ws) : text.ends_with(ws)) return ws.size();
  }
  return 0;
}

std::string_view trim_unicode(std::string_view text) {
  while (size_t n = white_space_length(text, true)) text.remove_prefix(n);
  while (size_t n = white_space_length(text, false)) text.remove_suffix(n);
  return text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

std::optional<double> parse_prefixed_integer(std::string_view digits, unsigned base) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    const int d = digit_value(c);
    if (d >= static_cast<int>(base)) return std::nullopt;
    if (value > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(d)) / base) {
      return std::nullopt;
    }
    value = value * base + static_cast<uint64_t>(d);
  }
  return static_cast<double>(value);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Plain decimal syntax: [sign] digits [. digits] [(e|E) [sign] digits], with
// at least one digit around the point. The words inf, infinity and nan are
// accepted by the syntax but never finite, so they read as absent here.
std::optional<double> parse_decimal(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity") ||
      equals_ignoring_case(body, "nan")) {
    return std::nullopt;
  }
  size_t i = 0;
  size_t int_digits = 0, leading_zeros = 0, frac_digits = 0, frac_zeros = 0;
  bool seen_nonzero = false;
  while (i < body.size() && is_digit(body[i])) {
    if (body[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits; else ++leading_zeros;
    ++i;
  }
  bool frac_nonzero = false;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) {
      if (body[i] != '0') frac_nonzero = true;
      if (!frac_nonzero) ++frac_zeros;
      ++frac_digits;
      ++i;
    }
  }
  if (int_digits + leading_zeros + frac_digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
      exp_negative = body[i] == '-';
      ++i;
    }
    const size_t exp_start = i;
    while (i < body.size() && is_digit(body[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
      ++i;
    }
    if (i == exp_start) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  if (i != body.size()) return std::nullopt;

  double value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                         std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: too large (not finite) or too small (zero).
    const long long magnitude =
        seen_nonzero ? static_cast<long long>(int_digits) - 1 + exponent
                     : -static_cast<long long>(frac_zeros) - 1 + exponent;
    if (magnitude > 0) return std::nullopt;
    value = 0;
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  if (negative) value = -value;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> parse_attr_u32(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim_unicode(*text);
  if (t.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : t) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<double> parse_attr_f64(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim_unicode(*text);
  if (t.size() >= 2 && t[0] == '0') {
    switch (t[1]) {
      case 'x': case 'X': return parse_prefixed_integer(t.substr(2), 16);
      case 'o': case 'O': return parse_prefixed_integer(t.substr(2), 8);
      case 'b': case 'B': return parse_prefixed_integer(t.substr(2), 2);
      default: break;
    }
  }
  return parse_decimal(t);
}

}  // namespace vmq::drawingml

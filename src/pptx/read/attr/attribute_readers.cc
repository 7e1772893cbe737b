/*
 * Turns attribute text into numbers, flags, tokens and copied strings, giving no value where text
 * is malformed. The integer parsers share parse_signed_digits, which yields a sign and a
 * magnitude, and then apply their own range. Decimal text goes through parse_number_text, which
 * tries an exact integer path before std::from_chars. The attribute readers look the attribute up
 * first, so for numbers an absent attribute and a rejected one look the same to the caller.
 */
#include "pptx/read/attr/attribute_readers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits after an optional sign, as magnitude and sign; none for anything
// but the integer-text form or a magnitude beyond uint64.
struct SignedDigits {
  bool negative = false;
  uint64_t magnitude = 0;
};
// With allow_minus false a leading "-" is not taken as a sign, so it reaches the digit loop and is
// rejected there.
std::optional<SignedDigits> parse_signed_digits(std::string_view text, bool allow_minus) {
  SignedDigits out;
  size_t i = 0;
  if (!text.empty() && (text[0] == '+' || (allow_minus && text[0] == '-'))) {
    out.negative = text[0] == '-';
    i = 1;
  }
  // Catches empty text and a lone sign, neither of which has a digit.
  if (i == text.size()) return std::nullopt;
  if (text.size() - i <= 19) {
    // Nineteen digits stay below 2^64: no overflow to check for.
    for (; i < text.size(); ++i) {
      // The subtraction is unsigned, so characters below '0' wrap to a huge number and the one
      // comparison with 9 rejects both sides. For example '/' is 47, and 47 - 48 wraps to
      // 4294967295.
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) return std::nullopt;
      out.magnitude = out.magnitude * 10 + digit;
    }
    return out;
  }
  // Longer text is not rejected outright, since leading zeros add length without value. Only a
  // magnitude that really passes 64 bits fails.
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    if (__builtin_mul_overflow(out.magnitude, uint64_t{10}, &out.magnitude) ||
        __builtin_add_overflow(out.magnitude, digit, &out.magnitude))
      return std::nullopt;
  }
  return out;
}

// Ranges are checked on the magnitude because the negative side reaches one further. For int32_t
// the maximum is 2147483647, so "2147483648" is rejected while "-2147483648" is accepted.
template <typename Int>
std::optional<Int> signed_in_range(std::string_view text) {
  auto digits = parse_signed_digits(text, true);
  if (!digits) return std::nullopt;
  using Limits = std::numeric_limits<Int>;
  const uint64_t max_positive = static_cast<uint64_t>(Limits::max());
  if (!digits->negative) {
    if (digits->magnitude > max_positive) return std::nullopt;
    return static_cast<Int>(digits->magnitude);
  }
  if (digits->magnitude > max_positive + 1) return std::nullopt;
  // The minimum is returned directly, as its magnitude does not fit in Int and could not be cast
  // and then negated.
  if (digits->magnitude == max_positive + 1) return Limits::min();
  return static_cast<Int>(-static_cast<Int>(digits->magnitude));
}

// Integer text of at most 15 digits after an optional "-": every such value
// is exact in a double, so it equals what the general parse gives (from_chars
// is the slow part of reading coordinates, nearly all of them integers).
std::optional<double> small_integer_value(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  const double magnitude = static_cast<double>(value);
  // The sign is applied after the conversion to double, so "-0" gives -0.0, which negating the
  // integer would lose.
  return negative ? -magnitude : magnitude;
}

}  // namespace

bool unicode_space_at(std::string_view text, size_t at, size_t& width) {
  // Reading past the end gives 0, which matches no pattern, so a sequence cut off by the end of
  // the text is not a space and nothing beyond the view is read.
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  unsigned char c = byte(at);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    width = 1;
    return true;
  }
  // U+0085 and U+00A0.
  if (c == 0xC2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) {
    width = 2;
    return true;
  }
  if (c == 0xE1 && byte(at + 1) == 0x9A && byte(at + 2) == 0x80) {  // U+1680
    width = 3;
    return true;
  }
  if (c == 0xE2) {
    unsigned char c1 = byte(at + 1), c2 = byte(at + 2);
    // Covers U+2000 to U+200A, U+2028, U+2029 and U+202F under 0x80, and U+205F under 0x81. The
    // zero width space U+200B ends in 0x8B and is not included.
    bool space = (c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) ||
                 (c1 == 0x81 && c2 == 0x9F);
    if (space) {
      width = 3;
      return true;
    }
  }
  if (c == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) {  // U+3000
    width = 3;
    return true;
  }
  return false;
}

std::string_view trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  size_t width = 0;
  while (begin < text.size() && unicode_space_at(text, begin, width)) begin += width;
  size_t end = text.size();
  while (end > begin) {
    size_t start = end - 1;  // back to the first byte of the last character
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // The space must end exactly at `end`. If a stray continuation byte follows a blank, the step
    // back lands on the blank with width 1, the sum falls short of `end`, and the stray byte is
    // kept.
    if (!unicode_space_at(text, start, width) || start + width != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Tokens are views into `text`, so they must not outlive it. Leading, trailing and repeated spaces
// give no empty tokens.
std::vector<std::string_view> split_unicode_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  size_t width = 0;
  while (i < text.size()) {
    if (unicode_space_at(text, i, width)) {
      i += width;
      continue;
    }
    // Stepping one byte at a time is enough: no continuation byte can start a match in
    // unicode_space_at, so a token is not cut inside a character.
    size_t start = i;
    while (i < text.size() && !unicode_space_at(text, i, width)) ++i;
    tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

std::optional<int64_t> parse_i64_text(std::string_view text) { return signed_in_range<int64_t>(text); }
std::optional<int32_t> parse_i32_text(std::string_view text) { return signed_in_range<int32_t>(text); }

std::optional<uint32_t> detail::parse_u32_text_general(std::string_view text) {
  auto digits = parse_signed_digits(text, false);
  if (!digits || digits->magnitude > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(digits->magnitude);
}

std::optional<double> parse_number_text(std::string_view text) {
  std::string_view body = text;
  // std::from_chars accepts a leading "-" but not "+", so the plus is removed by hand. Without the
  // check that follows, "+-5" would then read as -5.
  if (!body.empty() && body[0] == '+') {
    body.remove_prefix(1);
    // A second sign after "+" is not number text.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) return std::nullopt;
  }
  if (body.empty()) return std::nullopt;
  if (std::optional<double> exact = small_integer_value(body)) return exact;
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // This test can come before the error test because from_chars also moves its end pointer past a
  // number that is out of range. On text that is no number the pointer stays at the start, which
  // fails here as well.
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Out of range: an overflow is infinite (rejected later), an underflow
    // is zero with the sign written.
    bool negative = body[0] == '-';
    // The sign of the exponent tells the two cases apart: "1e-400" gives 0 and "1e400" gives
    // infinity.
    size_t e = body.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<double> parse_finite_number(std::string_view text) {
  auto value = parse_number_text(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

bool is_on_value(std::string_view text) { return text == "1" || text == "on" || text == "true"; }

// A present attribute always gives a value: text outside the three accepted words, such as "TRUE",
// reads as false, not as none.
std::optional<bool> read_flag_attribute(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return std::nullopt;
  return is_on_value(*value);
}

bool flag_attribute_or_false(const XmlElement& element, std::string_view name) {
  return read_flag_attribute(element, name).value_or(false);
}

std::optional<std::string> copy_attribute(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return std::nullopt;
  return value->str();
}

// The two bounds are compared separately, not through an absolute value, which the smallest
// int64_t does not have.
std::optional<int64_t> detail::parse_bounded_i64_text_general(std::string_view text) {
  auto number = parse_i64_text(text);
  if (!number || *number > kMaxAttributeMagnitude || *number < -kMaxAttributeMagnitude) return std::nullopt;
  return number;
}

std::optional<int32_t> read_i32_edge_attribute(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return std::nullopt;
  return parse_i32_text(*value);
}

// Both forms meet on one scale: "50%" becomes 50000 and "50000" stays, and each returns 0.5. The
// upper limit returns 10. Trimming happens before the "%" is removed, so "50 %" leaves "50 " and
// is rejected.
std::optional<double> read_percentage_value(const XmlElement& element) {
  const XmlString* value = attribute_named(element, "val");
  if (!value) return std::nullopt;
  std::string_view text = trim_unicode_space(*value);
  std::optional<double> number;
  if (!text.empty() && text.back() == '%') {
    number = parse_number_text(text.substr(0, text.size() - 1));
    if (number) *number *= 1000;
  } else {
    number = parse_number_text(text);
  }
  // NaN passes both range comparisons, so the isfinite test is what rejects it.
  if (!number || !std::isfinite(*number) || *number < 0 || *number > 1000000) return std::nullopt;
  return *number / 100000;
}

// Unlike read_percentage_value this neither trims nor knows a "%" form. "62500" gives 0.625.
std::optional<double> read_fraction_attribute(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return std::nullopt;
  auto number = parse_finite_number(*value);
  if (!number || *number < 0 || *number > 100000) return std::nullopt;
  return *number / 100000;
}

std::vector<std::string> collect_relationship_attribute_values(const XmlElement& element) {
  std::vector<std::string> out;
  for (const XmlAttribute& attribute : element.attributes) {
    // Matches the literal prefix, without resolving the namespace it is bound to. The values are
    // copied, so the result can outlive the element.
    if (attribute.name.starts_with("r:")) out.push_back(attribute.value.str());
  }
  return out;
}

}  // namespace vmq::pptx::read

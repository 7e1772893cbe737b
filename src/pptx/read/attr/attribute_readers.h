// The shared readers of attribute text. Every DrawingML reader turns
// attribute values into numbers and flags through these, so one set of
// acceptance rules decides what a malformed value reads as. None fails:
// a rejected text is simply no value, and the caller supplies the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/read/xml_lookup.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Largest magnitude a length read from a file may have (EMU).
inline constexpr int64_t kMaxAttributeMagnitude = 1000000000000000;

// Integer text: an optional single sign, then one or more ASCII digits and
// nothing else. Out-of-range values are rejected, never clamped.
std::optional<int64_t> parse_i64_text(std::string_view text);
std::optional<int32_t> parse_i32_text(std::string_view text);
// Unsigned integer text: an optional "+", then digits (a "-" rejects).
inline std::optional<uint32_t> parse_u32_text(std::string_view text);

// Is the UTF-8 character at `at` a Unicode White_Space character? `width`
// receives its length in bytes.
bool unicode_space_at(std::string_view text, size_t at, size_t& width);
// `text` without leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view text);
// Tokens separated by runs of Unicode white space.
std::vector<std::string_view> split_unicode_space(std::string_view text);

// Decimal number text: optional sign, digits with an optional fraction,
// optional exponent; the words for infinity and not-a-number parse too.
// The whole text must be consumed; nothing is trimmed. An overflowing
// exponent gives an infinite value, which callers reject as not finite.
std::optional<double> parse_number_text(std::string_view text);
// parse_number_text, accepting only finite results.
std::optional<double> parse_finite_number(std::string_view text);
// The same, with integer text ("-" and at most 15 digits, exact in a
// double) read inline: path coordinates are nearly all such texts. The value
// goes to `out` (false leaves it alone) rather than into an optional: the
// two ways in would meet in an optional stored in pieces and read back
// whole, a stall on every point of a long path.
bool parse_finite_number_inline(std::string_view text, double& out);

// The boolean attribute rule: true exactly for "1", "on" and "true".
bool is_on_value(std::string_view text);
// The flag attribute by that rule; none when the attribute is absent.
std::optional<bool> read_flag_attribute(const XmlElement& element, std::string_view name);
// The flag attribute by that rule; false when the attribute is absent.
bool flag_attribute_or_false(const XmlElement& element, std::string_view name);

// An attribute's value copied, or none.
std::optional<std::string> copy_attribute(const XmlElement& element, std::string_view name);

// Integer attribute of magnitude at most 10^15; none otherwise.
inline std::optional<int64_t> read_i64_attribute(const XmlElement* element, std::string_view name);
// The value rule of read_i64_attribute, for a reader that found the text itself.
inline std::optional<int64_t> parse_bounded_i64_text(std::string_view text);
// Edge offset ("l", "t", "r", "b") as a signed 32-bit integer.
std::optional<int32_t> read_i32_edge_attribute(const XmlElement& element, std::string_view name);
// Unsigned 32-bit attribute by parse_u32_text.
inline std::optional<uint32_t> read_u32_attribute(const XmlElement& element, std::string_view name);
// Colour-modifier percentage ("val"): trimmed, "%" form times 1000, accepted
// within 0..1000000, divided by 100000.
std::optional<double> read_percentage_value(const XmlElement& element);
// Fraction of 100000 ("fontScale"): a finite number in 0..100000, / 100000.
std::optional<double> read_fraction_attribute(const XmlElement& element, std::string_view name);

// Values of every attribute named "r:..." in the map's order (byte order
// of the qualified names, not file order).
std::vector<std::string> collect_relationship_attribute_values(const XmlElement& element);

inline bool parse_finite_number_inline(std::string_view text, double& out) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - sign;
  if (digits >= 1 && digits <= 15) {
    int64_t value = 0;
    size_t i = sign;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    if (i == text.size()) {
      out = sign ? -static_cast<double>(value) : static_cast<double>(value);
      return true;
    }
  }
  const std::optional<double> general = parse_finite_number(text);
  if (!general) return false;
  out = *general;
  return true;
}

namespace detail {
// parse_bounded_i64_text for what the short form below turns away.
std::optional<int64_t> parse_bounded_i64_text_general(std::string_view text);
// parse_u32_text for what the short form below turns away.
std::optional<uint32_t> parse_u32_text_general(std::string_view text);

// An optional sign among `signs`, then 1 to `max_digits` ASCII digits and
// nothing else: the form nearly every integer attribute takes. Few enough
// digits cannot overflow, so no range check is needed. False leaves `out`
// alone.
template <size_t max_digits>
[[gnu::always_inline]] inline bool parse_short_integer(std::string_view text, bool allow_minus, int64_t& out) {
  const bool signed_text = !text.empty() && (text[0] == '+' || (allow_minus && text[0] == '-'));
  const size_t start = signed_text ? 1 : 0;
  const size_t digits = text.size() - start;
  if (digits < 1 || digits > max_digits) return false;
  int64_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  out = signed_text && text[0] == '-' ? -value : value;
  return true;
}
}  // namespace detail

// Inline, as shape headers, text bodies and paragraphs read many of these:
// up to 15 digits stay within the 10^15 bound.
inline std::optional<int64_t> parse_bounded_i64_text(std::string_view text) {
  int64_t value;
  if (detail::parse_short_integer<15>(text, true, value)) return value;
  return detail::parse_bounded_i64_text_general(text);
}

inline std::optional<int64_t> read_i64_attribute(const XmlElement* element, std::string_view name) {
  if (!element) return std::nullopt;
  const XmlString* value = attribute_named(*element, name);
  if (!value) return std::nullopt;
  return parse_bounded_i64_text(*value);
}

// Up to 9 digits stay below 2^32.
inline std::optional<uint32_t> parse_u32_text(std::string_view text) {
  int64_t value;
  if (detail::parse_short_integer<9>(text, false, value)) return static_cast<uint32_t>(value);
  return detail::parse_u32_text_general(text);
}

inline std::optional<uint32_t> read_u32_attribute(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return std::nullopt;
  return parse_u32_text(*value);
}

// Children of an element that are elements, in document order.
template <typename Fn>
void for_each_child_element(const XmlElement& element, Fn&& fn) {
  for (const XmlNode& node : element.children) {
    if (const XmlElement* child = node.as_element()) fn(*child);
  }
}

}  // namespace vmq::pptx::read

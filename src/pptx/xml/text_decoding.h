// Turning the bytes of names, text and attribute values into UTF-8 text in
// the part's encoding (UTF-8 or a single-byte encoding from the declaration),
// plus the small Unicode helpers the parser needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vmq::pptx::xml {

struct SingleByteEncoding;

class TextDecoder {
 public:
  // UTF-8, the default.
  TextDecoder() = default;
  // The decoder for an encoding label of the web Encoding Standard (ASCII
  // case-insensitive, surrounding white space ignored); none when unknown.
  static std::optional<TextDecoder> for_label(std::string_view label);

  // Appends the decoded bytes to `out`. On a byte sequence that does not
  // decode, returns false and sets `error`.
  bool append(std::string_view bytes, std::string& out, std::string& error) const;

  std::string_view name() const;
  // UTF-8: the decoded text is the input itself once it is valid.
  bool is_utf8() const { return single_byte_ == nullptr; }

 private:
  const SingleByteEncoding* single_byte_ = nullptr;  // null: UTF-8
};

// The error text of input that is not well-formed UTF-8.
inline constexpr std::string_view kInvalidUtf8 = "invalid UTF-8 byte sequence";

// Checks that `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void append_utf8(uint32_t code_point, std::string& out);

// Unicode White_Space over well-formed UTF-8 text (true for the empty text).
bool is_all_white_space(std::string_view utf8);
bool is_white_space(uint32_t code_point);

// Decodes the code point at `pos` (< size) and advances `pos`; a malformed
// sequence gives U+FFFD and advances one byte.
uint32_t next_code_point(std::string_view utf8, size_t& pos);

}  // namespace vmq::pptx::xml

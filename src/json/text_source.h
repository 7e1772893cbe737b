// TextSource: the streaming one-pass reader over JSON text. Codecs pull one
// value at a time from it; messages and positions follow the model JSON
// rules (a syntax error points just after the offending byte).
//
// Error discipline: every function returns false after recording the one
// error of the read; the caller returns false at once. Errors raised by a
// record's own logic (missing or duplicate field, a failure while reading a
// buffered value) start without a position; the innermost enclosing object
// or array read from the text gives them the position it reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/value.h"

namespace vmq::json {

// A JSON number classified as the reader does: integers without fraction
// and exponent that fit 64 bits are U64 (non-negative) or I64 (negative);
// everything else, -0 included, is F64.
struct Number {
  enum class Kind : uint8_t { U64, I64, F64 } kind = Kind::U64;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;
  // "integer `5`", "integer `-5`", "floating point `1.5`".
  std::string unexpected() const;
};

class TextSource {
 public:
  static constexpr int kMaxDepth = 127;

  TextSource(std::string_view text, bool validate_utf8, Error& error)
      : data_(reinterpret_cast<const uint8_t*>(text.data())), size_(text.size()), validate_utf8_(validate_utf8),
        error_(error) {}

  // ---- bytes ----
  // Skips white space and returns the next byte without taking it, or -1.
  int peek_ws() {
    while (pos_ < size_) {
      uint8_t c = data_[pos_];
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        ++pos_;
      } else {
        return c;
      }
    }
    return -1;
  }
  int peek() const { return pos_ < size_ ? data_[pos_] : -1; }
  void eat() { ++pos_; }
  size_t offset() const { return pos_; }

  // ---- errors ----
  bool fail_here(std::string_view message);  // position: the current point
  bool fail_peek(std::string_view message);  // position: just after the next byte
  bool fail_custom(std::string message);     // no position yet
  // Gives an error without position the current point.
  void fix_position();
  Error& error() { return error_; }

  // ---- values ----
  // A JSON string value (expected text "a string" when something else stands).
  bool read_string(std::string& out, std::string_view expecting = "a string");
  // Views into the text or into scratch space, valid until the next read.
  bool read_string_view(std::string_view& out, std::string_view expecting = "a string");
  bool read_bool(bool& out);
  // Any JSON number; `expecting` names the field's kind when another value stands.
  bool read_number(Number& out, std::string_view expecting);
  // If the next value is null, takes it and sets is_null.
  bool take_null(bool& is_null);
  // Reads a literal null (the unit value); `expecting` for anything else.
  bool read_unit(std::string_view expecting);
  // Scans and drops one well-formed value, without depth limit or recursion.
  bool skip_value();
  // Gathers one value whole (counts nesting).
  bool buffer_value(Value& out);
  // "invalid type: {what stands next}, expected {expecting}"; takes a
  // literal, number or string it names, not an array or object.
  bool invalid_type_here(std::string_view expecting);

  // ---- tagged unions read in one pass ----
  // An internally tagged union whose tag comes first, and an untagged one
  // whose first alternative reads an object, are read straight from the
  // text; the buffered reading stays the reference. Any failure of the
  // one-pass attempt rewinds to its start and reads again buffered, which
  // gives the error the buffered reading gives; after one such failure the
  // rest of the text is read buffered only.
  struct Mark {
    size_t pos;
    int remaining_depth;
    int strict_skips;
  };
  Mark mark() const { return {pos_, remaining_depth_, strict_skips_}; }
  // Back to `mark` with no error recorded.
  void rewind(const Mark& mark);
  bool streams_unions() const { return streams_unions_; }
  void stop_streaming_unions() { streams_unions_ = false; }
  // While a union is read in one pass, a skipped value is gathered and
  // dropped, so that it is checked (nesting included) as buffering checks it.
  void begin_strict_skips() { ++strict_skips_; }
  void end_strict_skips() { --strict_skips_; }

  // ---- containers ----
  // Takes the opening bracket or brace, counting one level of nesting.
  bool enter();
  void leave() { ++remaining_depth_; }
  // Object members: 1 = a key follows (read into `key`), 0 = the closing
  // brace is next (not taken), false-ish -1 = error.
  int next_key(bool& first, std::string_view& key);
  bool object_colon();
  // Array elements: 1 = an element follows, 0 = the closing bracket is next.
  int next_element(bool& first);
  // Closes an object or array after its members were read (`ok`), or after
  // a failure inside it; fixes the position of a position-less error.
  bool end_object(bool ok);
  bool end_array(bool ok);

 private:
  bool parse_str_body(std::string_view& out);
  bool parse_escape();
  bool parse_unicode_escape();
  bool decode_hex(uint16_t& out);
  bool skip_str_body();
  bool parse_ident(std::string_view rest);
  bool parse_number_body(bool negative, Number& out);
  bool skip_number_body();
  bool buffer_rec(Value& out);
  bool fail_at(size_t index, std::string_view message);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool validate_utf8_;
  int remaining_depth_ = kMaxDepth + 1;
  int strict_skips_ = 0;
  bool streams_unions_ = true;
  Error& error_;
  std::string scratch_;
  std::string skip_stack_;
};

}  // namespace vmq::json

/*
 * Reads JSON text through one cursor, pos_, turning values into strings, booleans, classified
 * numbers or whole Value trees, or dropping them. A reader calls peek_ws, chooses a path from the
 * next byte, and hands over to a body parser that starts after the opening quote, first letter or
 * minus sign. Containers are driven by the caller, as buffer_rec shows: enter, then next_key and
 * object_colon, or next_element, before a value, then leave and end_object or end_array. Strings
 * with escapes are decoded into the shared scratch_, and failures go through error_, whose
 * position is counted from the cursor.
 */
#include "json/text_source.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "json/detail/unexpected.h"
#include "json/detail/utf8.h"
#include "json/writer.h"

namespace vmq::json {

namespace {

// Bytes that end a plain run inside a string: the quote, the backslash and
// the raw control characters.
struct StopTable {
  bool stop[256] = {};
  constexpr StopTable() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StopTable kStop;

// Returns -1 for a byte that is no hex digit, so callers must test the sign before using the
// value.
int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an int so that the -1 which peek() gives at the end of the text counts as a non-digit and
// ends digit loops without a separate check.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Writes the shortest UTF-8 form, six payload bits per trailing byte: 0x20AC becomes E2 82 AC. It
// does not look for surrogates; parse_unicode_escape rules them out before calling.
void push_utf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Advances `pos` over plain string bytes; reports whether any was non-ASCII.
inline size_t scan_plain(const uint8_t* data, size_t pos, size_t size, bool& non_ascii) {
  // Collects the top bits of the bytes passed over; bit 0x80 ends up set when at least one of them
  // was non-ASCII.
  uint8_t high = 0;
  while (pos + 8 <= size) {
    uint64_t x;
    // Copying eight bytes avoids an unaligned or wrongly typed load, since `pos` may be any
    // offset.
    __builtin_memcpy(&x, data + pos, 8);
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    // XOR turns a matching byte into zero, and subtracting one from a zero byte sets its top bit.
    // The `& ~` parts in the test below keep bytes of 0x80 and above from being flagged.
    uint64_t quote = x ^ (ones * '"');
    uint64_t slash = x ^ (ones * '\\');
    // A byte is special when it is below 0x20 or equals '"' or '\\'.
    uint64_t special = (((x - ones * 0x20) & ~x) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash)) & highs;
    // A borrow can flag a harmless byte, but only above a real stop byte in the same word. So the
    // test says no more than that a stop is somewhere in these eight bytes; the byte loop below
    // finds it exactly, and also handles a tail shorter than eight.
    if (special) break;
    high |= static_cast<uint8_t>(((x & highs) != 0) ? 0x80 : 0);
    pos += 8;
  }
  while (pos < size && !kStop.stop[data[pos]]) {
    high |= data[pos];
    ++pos;
  }
  non_ascii = non_ascii || (high & 0x80);
  return pos;
}

}  // namespace

// Reads just the field that `kind` selects, because parse_number_body sets that one and leaves the
// others as they were.
std::string Number::unexpected() const {
  switch (kind) {
    case Kind::U64: return "integer `" + std::to_string(u) + "`";
    case Kind::I64: return "integer `" + std::to_string(i) + "`";
    case Kind::F64: return "floating point `" + format_f64(f) + "`";
  }
  return {};
}

// ---- errors -----------------------------------------------------------------

bool TextSource::fail_at(size_t index, std::string_view message) {
  uint64_t line = 1, column = 0;
  for (size_t i = 0; i < index; ++i) {
    if (data_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  error_ = Error{std::string(message), line, column};
  return false;
}

// Suits callers that have already taken the offending byte, so the cursor stands just after it.
bool TextSource::fail_here(std::string_view message) { return fail_at(pos_, message); }

// At the end of the text there is no next byte to count, so the position stays at the end.
bool TextSource::fail_peek(std::string_view message) { return fail_at(pos_ < size_ ? pos_ + 1 : size_, message); }

bool TextSource::fail_custom(std::string message) {
  error_ = Error{std::move(message), 0, 0};
  return false;
}

void TextSource::fix_position() {
  // An error that already has a position keeps it, so when failures pass outward through nested
  // containers the innermost position wins.
  if (error_.has_position()) return;
  std::string message = std::move(error_.message);
  fail_here(message);
}

// ---- containers ---------------------------------------------------------------

bool TextSource::enter() {
  // The counter starts at kMaxDepth + 1 = 128 and is lowered before the test: the 127th open level
  // leaves 1 and passes, the 128th reaches 0 and fails. Each successful enter() needs a matching
  // leave().
  if (--remaining_depth_ == 0) return fail_peek("recursion limit exceeded");
  ++pos_;
  return true;
}

// `first` must start true and is cleared here once a member begins. The key may be a view of
// scratch_, so copy or match it before reading the member's value, which can overwrite it.
int TextSource::next_key(bool& first, std::string_view& key) {
  int c = peek_ws();
  if (c == '}') return 0;
  if (c == ',' && !first) {
    ++pos_;
    c = peek_ws();
  } else if (c >= 0) {
    // The comma operator drops the false from fail_peek and returns -1, the error code of this
    // three-way result.
    if (!first) return fail_peek("expected `,` or `}`"), -1;
    first = false;
  } else {
    return fail_peek("EOF while parsing an object"), -1;
  }
  if (c == '"') {
    ++pos_;
    return parse_str_body(key) ? 1 : -1;
  }
  // Reached only after a comma was taken, since a brace in first place has already returned 0.
  if (c == '}') return fail_peek("trailing comma"), -1;
  if (c < 0) return fail_peek("EOF while parsing a value"), -1;
  return fail_peek("key must be a string"), -1;
}

bool TextSource::object_colon() {
  int c = peek_ws();
  if (c == ':') {
    ++pos_;
    return true;
  }
  if (c < 0) return fail_peek("EOF while parsing an object");
  return fail_peek("expected `:`");
}

// Leaves the element itself untaken. For `[,` the first call returns 1, and the value reader that
// follows rejects the comma.
int TextSource::next_element(bool& first) {
  int c = peek_ws();
  if (c == ']') return 0;
  if (c == ',' && !first) {
    ++pos_;
    c = peek_ws();
  } else if (c >= 0) {
    if (!first) return fail_peek("expected `,` or `]`"), -1;
    first = false;
  } else {
    return fail_peek("EOF while parsing a list"), -1;
  }
  if (c == ']') return fail_peek("trailing comma"), -1;
  if (c < 0) return fail_peek("EOF while parsing a value"), -1;
  return 1;
}

bool TextSource::end_object(bool ok) {
  // Skipping white space first matters on the failure path too: it moves the point that
  // fix_position will record.
  int c = peek_ws();
  if (ok) {
    if (c == '}') {
      ++pos_;
      return true;
    }
    if (c == ',') return fail_peek("trailing comma");
    if (c < 0) return fail_peek("EOF while parsing an object");
    return fail_peek("trailing characters");
  }
  // Taking the brace places a position-less error, such as one for a missing field, just after the
  // object. Errors that already have a position are unaffected.
  if (c == '}') ++pos_;
  fix_position();
  return false;
}

bool TextSource::end_array(bool ok) {
  int c = peek_ws();
  if (ok) {
    if (c == ']') {
      ++pos_;
      return true;
    }
    if (c == ',') {
      ++pos_;
      // The comma is taken first so that a trailing comma can be told from further elements, and
      // the error points past the byte after it.
      if (peek_ws() == ']') return fail_peek("trailing comma");
      return fail_peek("trailing characters");
    }
    if (c < 0) return fail_peek("EOF while parsing a list");
    return fail_peek("trailing characters");
  }
  if (c == ']') {
    ++pos_;
  } else if (c == ',') {
    // A position-less error raised by an element is placed after the separator and its white
    // space: in `[1, 2]`, a failure once 1 was read is reported at the point just before 2.
    ++pos_;
    peek_ws();
  }
  fix_position();
  return false;
}

// ---- strings -------------------------------------------------------------------

bool TextSource::decode_hex(uint16_t& out) {
  // pos_ never exceeds size_ here, so the subtraction cannot wrap. With fewer than four bytes left
  // the cursor jumps to the end, where the error belongs.
  if (size_ - pos_ < 4) {
    pos_ = size_;
    return fail_here("EOF while parsing a string");
  }
  int value = 0;
  bool bad = false;
  for (int k = 0; k < 4; ++k) {
    int h = hex_value(data_[pos_ + k]);
    // A bad digit does not stop the loop: all four bytes are taken first, so the error points
    // after the whole group. The mask below turns -1 into 15, and that value is then dropped.
    if (h < 0) bad = true;
    value = (value << 4) | (h & 0xF);
  }
  pos_ += 4;
  if (bad) return fail_here("invalid escape");
  out = static_cast<uint16_t>(value);
  return true;
}

bool TextSource::parse_unicode_escape() {
  uint16_t n;
  if (!decode_hex(n)) return false;
  // A trailing surrogate cannot begin a pair, so it is refused before anything is appended.
  if (n >= 0xDC00 && n <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  if (n < 0xD800 || n > 0xDBFF) {
    push_utf8(n, scratch_);
    return true;
  }
  // A leading surrogate must be followed by the escape of a trailing one.
  for (char expected : {'\\', 'u'}) {
    if (pos_ == size_) return fail_here("EOF while parsing a string");
    if (data_[pos_++] != static_cast<uint8_t>(expected)) return fail_here("unexpected end of hex escape");
  }
  uint16_t n2;
  if (!decode_hex(n2)) return false;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  // Each half gives ten bits. For D83D DE00: 0x3D << 10 is 0xF400, OR 0x200 gives 0xF600, and
  // adding 0x10000 gives 0x1F600. The largest pair yields 0x10FFFF, which fits the four-byte form.
  push_utf8(((static_cast<uint32_t>(n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000, scratch_);
  return true;
}

// Starts after the backslash and appends to scratch_, so the caller must have copied the plain run
// before it, or the output would be out of order.
bool TextSource::parse_escape() {
  if (pos_ == size_) return fail_here("EOF while parsing a string");
  uint8_t c = data_[pos_++];
  switch (c) {
    case '"': scratch_.push_back('"'); return true;
    case '\\': scratch_.push_back('\\'); return true;
    case '/': scratch_.push_back('/'); return true;
    case 'b': scratch_.push_back('\b'); return true;
    case 'f': scratch_.push_back('\f'); return true;
    case 'n': scratch_.push_back('\n'); return true;
    case 'r': scratch_.push_back('\r'); return true;
    case 't': scratch_.push_back('\t'); return true;
    case 'u': return parse_unicode_escape();
    default: return fail_here("invalid escape");
  }
}

bool TextSource::parse_str_body(std::string_view& out) {
  // `start` marks the beginning of the run not yet copied. Without an escape the result is a view
  // straight into the text; the first escape switches to building the string in scratch_.
  size_t start = pos_;
  bool copied = false;
  bool bad_utf8 = false;
  for (;;) {
    bool non_ascii = false;
    pos_ = scan_plain(data_, pos_, size_, non_ascii);
    // Each run between escapes is checked alone, and only if it holds a non-ASCII byte. A
    // backslash is ASCII and can't be part of a multi-byte sequence, so splitting there changes no
    // verdict. The failure is held back until the closing quote, so a syntax error later in the
    // string is reported instead.
    if (validate_utf8_ && non_ascii && !bad_utf8) bad_utf8 = !detail::valid_utf8(data_ + start, pos_ - start);
    if (pos_ == size_) return fail_here("EOF while parsing a string");
    uint8_t c = data_[pos_];
    if (c == '"') {
      if (copied) {
        scratch_.append(reinterpret_cast<const char*>(data_ + start), pos_ - start);
        // This view lasts until the next string with an escape clears scratch_.
        out = scratch_;
      } else {
        out = std::string_view(reinterpret_cast<const char*>(data_ + start), pos_ - start);
      }
      ++pos_;
      if (bad_utf8) return fail_here("invalid unicode code point");
      return true;
    }
    if (c == '\\') {
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      scratch_.append(reinterpret_cast<const char*>(data_ + start), pos_ - start);
      ++pos_;
      if (!parse_escape()) return false;
      start = pos_;
      continue;
    }
    ++pos_;
    return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

// Follows the same steps as parse_str_body but leaves scratch_ alone. It accepts a lone surrogate
// escape, which parse_str_body refuses.
bool TextSource::skip_str_body() {
  size_t start = pos_;
  bool bad_utf8 = false;
  for (;;) {
    bool non_ascii = false;
    pos_ = scan_plain(data_, pos_, size_, non_ascii);
    if (validate_utf8_ && non_ascii && !bad_utf8) bad_utf8 = !detail::valid_utf8(data_ + start, pos_ - start);
    if (pos_ == size_) return fail_here("EOF while parsing a string");
    uint8_t c = data_[pos_];
    if (c == '"') {
      ++pos_;
      if (bad_utf8) return fail_here("invalid unicode code point");
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (pos_ == size_) return fail_here("EOF while parsing a string");
      uint8_t e = data_[pos_++];
      switch (e) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
        case 'u': {
          // The code point is not checked: the value is dropped.
          uint16_t ignored;
          if (!decode_hex(ignored)) return false;
          break;
        }
        default: return fail_here("invalid escape");
      }
      // The next run starts after the escape, so the UTF-8 check does not cover the escape's own
      // bytes.
      start = pos_;
      continue;
    }
    ++pos_;
    return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

bool TextSource::read_string_view(std::string_view& out, std::string_view expecting) {
  int c = peek_ws();
  if (c == '"') {
    ++pos_;
    return parse_str_body(out);
  }
  if (c < 0) return fail_peek("EOF while parsing a value");
  return invalid_type_here(expecting);
}

bool TextSource::read_string(std::string& out, std::string_view expecting) {
  std::string_view view;
  if (!read_string_view(view, expecting)) return false;
  // Copies because the view may point into scratch_; `out` is left untouched when the read fails.
  out.assign(view);
  return true;
}

// ---- literals and numbers ---------------------------------------------------------

bool TextSource::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ == size_) return fail_here("EOF while parsing a value");
    // The byte is taken even on a mismatch, so the error points just after it. What follows a
    // complete literal is left to the next read.
    if (data_[pos_++] != static_cast<uint8_t>(expected)) return fail_here("expected ident");
  }
  return true;
}

bool TextSource::read_bool(bool& out) {
  int c = peek_ws();
  if (c == 't') {
    ++pos_;
    // Set before the remaining letters are checked, so `out` has meaning only when the call
    // returns true.
    out = true;
    return parse_ident("rue");
  }
  if (c == 'f') {
    ++pos_;
    out = false;
    return parse_ident("alse");
  }
  if (c < 0) return fail_peek("EOF while parsing a value");
  return invalid_type_here("a boolean");
}

bool TextSource::take_null(bool& is_null) {
  is_null = false;
  // Returning true with is_null false means something else, or the end of the text, stands next.
  // It is left for the reader that follows, which reports it if it does not fit.
  if (peek_ws() != 'n') return true;
  ++pos_;
  is_null = true;
  return parse_ident("ull");
}

bool TextSource::read_unit(std::string_view expecting) {
  int c = peek_ws();
  if (c == 'n') {
    ++pos_;
    return parse_ident("ull");
  }
  if (c < 0) return fail_peek("EOF while parsing a value");
  return invalid_type_here(expecting);
}

bool TextSource::parse_number_body(bool negative, Number& out) {
  // The sign was taken by the caller; stepping back one byte includes it in the text given to
  // from_chars.
  size_t start = negative ? pos_ - 1 : pos_;
  int c = pos_ < size_ ? data_[pos_] : 0;
  if (pos_ < size_) ++pos_;
  uint64_t significand = 0;
  bool overflow = false;
  if (c == '0') {
    // A zero may not be followed by another digit, so `01` fails.
    if (is_digit(peek())) return fail_peek("invalid number");
  } else if (c >= '1' && c <= '9') {
    significand = static_cast<uint64_t>(c - '0');
    while (is_digit(peek())) {
      uint64_t digit = static_cast<uint64_t>(data_[pos_] - '0');
      // Tests before multiplying, so nothing wraps. With significand 1844674407370955161, digit 5
      // gives exactly UINT64_MAX and passes, while digit 6 sets overflow. The remaining digits are
      // still taken, and the number is then read as a double.
      if (!overflow && significand > (UINT64_MAX - digit) / 10) overflow = true;
      if (!overflow) significand = significand * 10 + digit;
      ++pos_;
    }
  } else {
    return fail_here("invalid number");
  }
  bool is_float = overflow;
  if (peek() == '.') {
    ++pos_;
    if (!is_digit(peek())) {
      // `1.` at the end of the text is reported as incomplete, `1.x` as invalid.
      if (pos_ < size_) return fail_peek("invalid number");
      return fail_peek("EOF while parsing a value");
    }
    while (is_digit(peek())) ++pos_;
    is_float = true;
  }
  int e = peek();
  if (e == 'e' || e == 'E') {
    ++pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    if (pos_ == size_) return fail_here("EOF while parsing a value");
    if (!is_digit(data_[pos_++])) return fail_here("invalid number");
    while (is_digit(peek())) ++pos_;
    is_float = true;
  }
  if (!is_float) {
    if (!negative) {
      out.kind = Number::Kind::U64;
      out.u = significand;
      return true;
    }
    // Allows a magnitude of 2^63, which is INT64_MIN. Negating while still unsigned avoids signed
    // overflow. Zero is left out because an int64_t cannot hold -0.
    if (significand != 0 && significand <= (uint64_t{1} << 63)) {
      out.kind = Number::Kind::I64;
      out.i = static_cast<int64_t>(0 - significand);
      return true;
    }
    // Reached by -0, which keeps its sign as a double, and by integers below INT64_MIN, which are
    // rounded to a double.
    out.kind = Number::Kind::F64;
    out.f = -static_cast<double>(significand);
    return true;
  }
  const char* first = reinterpret_cast<const char*>(data_ + start);
  const char* last = reinterpret_cast<const char*>(data_ + pos_);
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars gives this one code for values too large and too small, and leaves `value` unset.
  // decimal_magnitude_positive separates them: `1e400` is an error, while `-1e-400` becomes -0.0.
  if (ec == std::errc::result_out_of_range) {
    if (detail::decimal_magnitude_positive(first, last)) return fail_here("number out of range");
    value = negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
    if (ec == std::errc() && ptr == last) return fail_here("number out of range");
    return fail_here("invalid number");
  }
  out.kind = Number::Kind::F64;
  out.f = value;
  return true;
}

bool TextSource::read_number(Number& out, std::string_view expecting) {
  int c = peek_ws();
  if (c == '-') {
    ++pos_;
    return parse_number_body(true, out);
  }
  if (is_digit(c)) return parse_number_body(false, out);
  if (c < 0) return fail_peek("EOF while parsing a value");
  return invalid_type_here(expecting);
}

// Checks the grammar without computing a value, so `1e999` passes here though parse_number_body
// refuses it as out of range.
bool TextSource::skip_number_body() {
  int c = pos_ < size_ ? data_[pos_] : 0;
  if (pos_ < size_) ++pos_;
  if (c == '0') {
    if (is_digit(peek())) return fail_peek("invalid number");
  } else if (c >= '1' && c <= '9') {
    while (is_digit(peek())) ++pos_;
  } else {
    return fail_here("invalid number");
  }
  if (peek() == '.') {
    ++pos_;
    if (!is_digit(peek())) return fail_peek("invalid number");
    while (is_digit(peek())) ++pos_;
  }
  int e = peek();
  if (e == 'e' || e == 'E') {
    ++pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    int d = pos_ < size_ ? data_[pos_] : 0;
    if (pos_ < size_) ++pos_;
    if (!is_digit(d)) return fail_here("invalid number");
    while (is_digit(peek())) ++pos_;
  }
  return true;
}

bool TextSource::invalid_type_here(std::string_view expecting) {
  // Uses peek(), so the caller must already have skipped white space.
  int c = peek();
  std::string found;
  switch (c) {
    case 'n':
      ++pos_;
      // The value is really read in order to name it, so a malformed one gives its own syntax
      // error instead of a type error.
      if (!parse_ident("ull")) return false;
      found = "null";
      break;
    case 't':
      ++pos_;
      if (!parse_ident("rue")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      ++pos_;
      if (!parse_ident("alse")) return false;
      found = "boolean `false`";
      break;
    case '-':
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
      bool negative = c == '-';
      if (negative) ++pos_;
      Number n;
      if (!parse_number_body(negative, n)) return false;
      found = n.unexpected();
      break;
    }
    case '"': {
      ++pos_;
      std::string_view s;
      if (!parse_str_body(s)) return false;
      found = detail::unexpected_string(s);
      break;
    }
    // Only the opening byte is looked at and nothing is taken, so the error points before the
    // bracket.
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default: return fail_peek("expected value");
  }
  std::string message = "invalid type: ";
  message += found;
  message += ", expected ";
  message += expecting;
  return fail_here(message);
}

// ---- whole values ---------------------------------------------------------------------

void TextSource::rewind(const Mark& mark) {
  // Restoring strict_skips_ also undoes a begin_strict_skips left open by the abandoned attempt.
  // streams_unions_ is not restored, so a stop outlasts the rewind, and neither is scratch_, so
  // views into it may have changed.
  pos_ = mark.pos;
  remaining_depth_ = mark.remaining_depth;
  strict_skips_ = mark.strict_skips;
  error_ = Error{};
}

bool TextSource::skip_value() {
  // buffer_rec applies the depth limit, number ranges and surrogate rules that the loop below does
  // not.
  if (strict_skips_ > 0) {
    Value dropped;
    return buffer_rec(dropped);
  }
  // Iterative: the open brackets live in skip_stack_, one byte each.
  skip_stack_.clear();
  // The innermost open container, or 0 for none; skip_stack_ holds only those outside it. In
  // `[[1],2]` the second bracket pushes the first, and closing the inner array pops it again.
  int enclosing = 0;
  for (;;) {
    int c = peek_ws();
    if (c < 0) return fail_peek("EOF while parsing a value");
    int frame = 0;
    switch (c) {
      case 'n': ++pos_; if (!parse_ident("ull")) return false; break;
      case 't': ++pos_; if (!parse_ident("rue")) return false; break;
      case 'f': ++pos_; if (!parse_ident("alse")) return false; break;
      case '-': ++pos_; if (!skip_number_body()) return false; break;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        if (!skip_number_body()) return false;
        break;
      case '"': ++pos_; if (!skip_str_body()) return false; break;
      case '[':
      case '{':
        if (enclosing) skip_stack_.push_back(static_cast<char>(enclosing));
        enclosing = 0;
        ++pos_;
        frame = c;
        break;
      default: return fail_peek("expected value");
    }
    // False just after an opening bracket, where only a close or a first element may follow; true
    // once a value is complete.
    bool accept_comma;
    if (frame) {
      accept_comma = false;
    } else if (enclosing) {
      frame = enclosing;
      enclosing = 0;
      accept_comma = true;
    } else if (!skip_stack_.empty()) {
      frame = static_cast<unsigned char>(skip_stack_.back());
      skip_stack_.pop_back();
      accept_comma = true;
    } else {
      return true;
    }
    // Close every container that ends here.
    for (;;) {
      int d = peek_ws();
      if (d == ',' && accept_comma) {
        ++pos_;
        break;
      }
      bool closes = (d == ']' && frame == '[') || (d == '}' && frame == '{');
      if (!closes) {
        if (d < 0) return fail_peek(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
        if (accept_comma) return fail_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
        // A container that was just opened and does not close at once: its first element or key
        // comes next.
        break;
      }
      ++pos_;
      // With no outer container left, the whole value has been read.
      if (skip_stack_.empty()) return true;
      frame = static_cast<unsigned char>(skip_stack_.back());
      skip_stack_.pop_back();
      accept_comma = true;
    }
    // The key and colon are taken here, so the top of the loop starts at a value for objects and
    // arrays alike.
    if (frame == '{') {
      int k = peek_ws();
      if (k == '"') {
        ++pos_;
      } else if (k < 0) {
        return fail_peek("EOF while parsing an object");
      } else {
        return fail_peek("key must be a string");
      }
      if (!skip_str_body()) return false;
      int colon = peek_ws();
      if (colon == ':') {
        ++pos_;
      } else if (colon < 0) {
        return fail_peek("EOF while parsing an object");
      } else {
        return fail_peek("expected `:`");
      }
    }
    enclosing = frame;
  }
}

bool TextSource::buffer_value(Value& out) { return buffer_rec(out); }

// Recurses once per nested container, with enter() bounding the depth. On failure `out` may hold a
// partly built value.
bool TextSource::buffer_rec(Value& out) {
  int c = peek_ws();
  switch (c) {
    case -1: return fail_peek("EOF while parsing a value");
    case 'n': ++pos_; out = Value(); return parse_ident("ull");
    case 't': ++pos_; out = Value(true); return parse_ident("rue");
    case 'f': ++pos_; out = Value(false); return parse_ident("alse");
    case '-':
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
      bool negative = c == '-';
      if (negative) ++pos_;
      Number n;
      if (!parse_number_body(negative, n)) return false;
      if (n.kind == Number::Kind::U64) out = Value::from_u64(n.u);
      else if (n.kind == Number::Kind::I64) out = Value::from_i64(n.i);
      else out = Value::from_f64(n.f);
      return true;
    }
    case '"': {
      ++pos_;
      std::string_view s;
      if (!parse_str_body(s)) return false;
      out = Value(std::string(s));
      return true;
    }
    case '[': {
      if (!enter()) return false;
      out = Value(Array{});
      Array& items = out.as_array();
      bool first = true;
      bool ok = true;
      for (;;) {
        int r = next_element(first);
        if (r < 0) { ok = false; break; }
        if (r == 0) break;
        items.emplace_back();
        // The new element is filled in place, which avoids building it apart and moving it in.
        if (!buffer_rec(items.back())) { ok = false; break; }
      }
      // Runs on success and failure alike, so the depth count is balanced before end_array settles
      // the error position.
      leave();
      return end_array(ok);
    }
    case '{': {
      if (!enter()) return false;
      out = Value(Object{});
      Object& members = out.as_object();
      bool first = true;
      bool ok = true;
      for (;;) {
        std::string_view key;
        int r = next_key(first, key);
        if (r < 0) { ok = false; break; }
        if (r == 0) break;
        // The key is copied before the value is read, because that read may overwrite scratch_. No
        // check for repeated keys is made in this loop.
        members.emplace_back(std::string(key), Value());
        if (!object_colon() || !buffer_rec(members.back().second)) { ok = false; break; }
      }
      leave();
      return end_object(ok);
    }
    default: return fail_peek("expected value");
  }
}

}  // namespace vmq::json

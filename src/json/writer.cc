#include "json/writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "json/detail/text_block.h"

namespace vmq::json {

namespace {

// 0: written as is; otherwise the letter of a two-byte escape, or 'u' for
// the six-byte form.
struct EscapeTable {
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[static_cast<unsigned char>('\b')] = 'b';
    code[static_cast<unsigned char>('\t')] = 't';
    code[static_cast<unsigned char>('\n')] = 'n';
    code[static_cast<unsigned char>('\f')] = 'f';
    code[static_cast<unsigned char>('\r')] = 'r';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('\\')] = '\\';
  }
};
constexpr EscapeTable kEscape;

// Emits one JSON string as its pieces: the quote, each run of plain bytes,
// each escape, the quote.
template <typename Emit>
bool emit_escaped(std::string_view s, Emit&& emit) {
  if (!emit(std::string_view("\"", 1))) return false;
  const char* data = s.data();
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char code = kEscape.code[static_cast<unsigned char>(data[i])];
    if (code == 0) continue;
    if (i > start && !emit(std::string_view(data + start, i - start))) return false;
    if (code == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      unsigned char c = static_cast<unsigned char>(data[i]);
      char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      if (!emit(std::string_view(buf, 6))) return false;
    } else {
      char buf[2] = {'\\', code};
      if (!emit(std::string_view(buf, 2))) return false;
    }
    start = i + 1;
  }
  if (s.size() > start && !emit(std::string_view(data + start, s.size() - start))) return false;
  return emit(std::string_view("\"", 1));
}

// Length of the leading run of bytes that need no escape, eight at a time.
inline size_t plain_prefix(const char* data, size_t n) {
  size_t i = 0;
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t highs = 0x8080808080808080ULL;
  auto clean = [&](size_t at) {
    uint64_t x;
    std::memcpy(&x, data + at, 8);
    uint64_t quote = x ^ (ones * '"');
    uint64_t slash = x ^ (ones * '\\');
    return ((((x - ones * 0x20) & ~x) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash)) & highs) == 0;
  };
  if (n < 8) {
    // Short strings (most names and values): every byte in one word from
    // overlapping loads, filler 'a' where there are fewer than eight.
    uint64_t x = 0x6161616161616161ULL;
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, data, 4);
      std::memcpy(&b, data + n - 4, 4);
      x = a | (uint64_t{b} << 32);
    } else if (n >= 2) {
      uint16_t a, b;
      std::memcpy(&a, data, 2);
      std::memcpy(&b, data + n - 2, 2);
      x = (x & ~0xFFFFFFFFULL) | a | (uint32_t{b} << 16);
    } else if (n == 1) {
      x = (x & ~0xFFULL) | static_cast<unsigned char>(data[0]);
    }
    uint64_t quote = x ^ (ones * '"');
    uint64_t slash = x ^ (ones * '\\');
    if (((((x - ones * 0x20) & ~x) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash)) & highs) == 0) return n;
  }
  while (i + 8 <= n && clean(i)) i += 8;
  // The last partial word, checked as the (overlapping) final eight bytes.
  if (i < n && n >= 8 && i + 8 > n && clean(n - 8)) return n;
  while (i < n && kEscape.code[static_cast<unsigned char>(data[i])] == 0) ++i;
  return i;
}

// The shortest digits of a positive value that is m / 10^k exactly as a
// double for an integer m below 10^15 (most model numbers: 0.5, 12.0,
// 0.75). Below 10^15 at most one integer per scale k can round to the value,
// and a smaller k means fewer digits, so the first k that works gives the
// shortest form. Others are left to the general formatter.
bool short_decimal(double v, char* digits, int& len, int& exponent) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  if (!(v < 1e15)) return false;
  for (int k = 0; k < 18; ++k) {
    double scaled = v * kPow10[k];
    if (scaled >= 1e15) return false;
    // scaled < 1e15 fits int64_t, whose conversions are single instructions.
    double rounded = static_cast<double>(static_cast<int64_t>(scaled + 0.5));
    // Cheap filter before the exact test: only a near-integer can work.
    if (std::fabs(scaled - rounded) > scaled * 1e-15 + 1e-300) continue;
    for (double m : {rounded, rounded - 1, rounded + 1}) {
      if (m <= 0 || m >= 1e15 || m / kPow10[k] != v) continue;
      uint64_t n = static_cast<uint64_t>(m);
      int zeros = 0;
      while (n % 10 == 0) {
        n /= 10;
        ++zeros;
      }
      char buf[20];
      auto r = std::to_chars(buf, buf + sizeof buf, n);
      len = static_cast<int>(r.ptr - buf);
      std::memcpy(digits, buf, static_cast<size_t>(len));
      exponent = len - 1 + zeros - k;
      return true;
    }
  }
  return false;
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
using detail::kPow10Int;

// Divides out the trailing decimal zeros of m (below 10^16); returns how
// many there were. Each step is a multiply and a select, no branch on data.
inline int strip_zeros(uint64_t& m) {
  int zeros = 0;
  for (int step : {8, 4, 2, 1}) {
    const uint64_t q = m / kPow10Int[step];
    const bool exact = q * kPow10Int[step] == m;
    m = exact ? q : m;
    zeros += exact ? step : 0;
  }
  return zeros;
}

// The eight decimal digits of v < 10^8, leading zeros included, as the
// bytes of a word in text order (little-endian: the first digit lowest).
// The halves, then the pairs, then the digits are split in lanes of one
// word at once: multiplying by 10486 / 2^20 divides a lane below 10^4 by
// 100, by 103 / 2^10 a lane below 100 by 10, and no lane's product reaches
// the next lane.
inline uint64_t eight_digits(uint64_t v) {
  const uint64_t high = v / 10000;
  const uint64_t quads = high | (v - high * 10000) << 32;
  const uint64_t hundreds = ((quads * 10486) >> 20) & 0x0000007F0000007FULL;
  const uint64_t pairs = hundreds | (quads - hundreds * 100) << 16;
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  return (tens | (pairs - tens * 10) << 8) | 0x3030303030303030ULL;
}

constexpr uint64_t kZeroDigits = 0x3030303030303030ULL;

// Whether m / 10^k reads back as a, for a positive normal a and an integer
// m within 5/8 of a * 10^k (the nearest integer to a rounded product).
//
// Exact, with no division: with a = M / 2^s (M the 53-bit significand) and
// t = s - k, a * 10^k is M * 5^k / 2^t, and m reads back when it lies
// strictly inside a's rounding interval: |m * 2^t - M * 5^k| below half of
// 5^k, or below a quarter under a power of two (whose lower neighbour is
// nearer). That difference is below 2^62, so it is exact in 64-bit
// arithmetic modulo 2^64. 5^k being odd, m never lies on the border.
inline bool reads_back(uint64_t m, int k, double a) {
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const uint64_t fraction_bits = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t significand = fraction_bits | (uint64_t{1} << 52);
  const int t = 1075 - static_cast<int>(bits >> 52) - k;
  if (t < 0 || t > 62 || k > 19) return false;
  const uint64_t five_k = kPow10Int[k] >> k;
  const auto difference = static_cast<int64_t>((m << t) - significand * five_k);
  const uint64_t distance = difference < 0 ? 0 - static_cast<uint64_t>(difference) : static_cast<uint64_t>(difference);
  const int margin = difference < 0 && fraction_bits == 0 ? 2 : 1;
  return (distance << margin) < five_k;
}

// The fixed form of a value a in [1e-5, 1e7) that has at most eight
// fraction digits in its shortest form (most model numbers: 0.5, 12.25,
// 1234.625, and whole ones, written 12.0), at p; nullptr otherwise. Scaled
// by 10^8, such a value lies within 0.2 of an integer m that reads back as
// a, m being its shortest decimal followed by zeros (see short_fixed). The
// digits are made as two words and stored whole, with no branch on their
// count: the caller leaves 32 bytes of room.
[[gnu::always_inline]] inline char* eight_fraction_digits(double a, char* p) {
  const auto m = static_cast<uint64_t>(static_cast<int64_t>(a * 1e8 + 0.5));
  if (!reads_back(m, 8, a)) return nullptr;
  const uint64_t whole = m / 100000000;
  const uint64_t fraction = m - whole * 100000000;
  const int length = detail::decimal_length(whole) + (whole == 0);  // "0." below 1
  const uint64_t whole_digits = eight_digits(whole) >> (8 * (8 - length));
  std::memcpy(p, &whole_digits, 8);
  p += length;
  *p++ = '.';
  const uint64_t fraction_digits = eight_digits(fraction);
  std::memcpy(p, &fraction_digits, 8);
  // The trailing zero digits stand in the top bytes of the word; one digit
  // stays when all are zero.
  return p + 8 - (__builtin_clzll((fraction_digits ^ kZeroDigits) | 1) >> 3);
}

// The fixed form of a value a in [1e-5, 1e15) that is not whole, when it is
// m / 10^k exactly as a double for an integer m below 10^15 (most model
// numbers: 0.5, 12.25, 1234.625): the integer part, the point and the k
// fraction digits, at p. Returns the end, or nullptr to leave the value to
// the general formatter.
//
// The value is scaled once, by the largest power K keeping it below 10^15:
// the product then lies within 0.2 of the exact a * 10^K, itself within
// 0.12 of m * 10^(K-k) for the shortest such decimal, so the nearest
// integer is m followed by K-k zeros. Whether it reads back as a decides;
// a decimal that does is the shortest one (see short_decimal).
char* short_fixed(double a, char* p) {
  // The decimal exponent estimated from the binary one (log10(2) is just
  // above 1233 / 4096): never above the true one and at most one below it,
  // so one step down of the scale corrects it.
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int binary_exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // a is normal
  int k = 14 - ((binary_exponent * 1233) >> 12);
  double scaled = a * kPow10[k];
  if (scaled >= 1e15) scaled = a * kPow10[--k];
  auto m = static_cast<uint64_t>(static_cast<int64_t>(scaled + 0.5));
  if (!reads_back(m, k, a)) return nullptr;
  k -= strip_zeros(m);
  const auto whole = static_cast<uint64_t>(static_cast<int64_t>(a));
  const uint64_t scale = kPow10Int[k];
  // Never false for a value read back above; kept as a guard.
  if (k <= 0 || m < whole * scale || m - whole * scale >= scale) return nullptr;
  uint64_t fraction = m - whole * scale;
  p = detail::put_decimal(p, whole);
  *p++ = '.';
  char* end = p + k;
  char* q = end;
  while (q - p >= 2) {
    q -= 2;
    std::memcpy(q, detail::kDigitPairs + (fraction % 100) * 2, 2);
    fraction /= 100;
  }
  if (q > p) *--q = static_cast<char>('0' + fraction);
  return end;
}

// The text of a finite value of the given magnitude that no fast path
// takes, at p (after any sign): the shortest digits laid out as the
// writer's form asks.
[[gnu::noinline]] char* put_f64_general(double magnitude, char* p) {
  char digits[24];
  int len = 0;
  int exponent = 0;
  if (!short_decimal(magnitude, digits, len, exponent)) {
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]xx.
    char sci[40];
    auto res = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific);
    const char* q = sci;
    for (; q < res.ptr && *q != 'e'; ++q) {
      if (*q != '.') digits[len++] = *q;
    }
    bool negative_exp = false;
    ++q;  // 'e'
    if (*q == '-' || *q == '+') negative_exp = *q++ == '-';
    for (; q < res.ptr; ++q) exponent = exponent * 10 + (*q - '0');
    if (negative_exp) exponent = -exponent;
  }

  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int k = 0; k < -exponent - 1; ++k) *p++ = '0';
      std::memcpy(p, digits, len);
      p += len;
    } else if (exponent <= len - 2) {
      std::memcpy(p, digits, exponent + 1);
      p += exponent + 1;
      *p++ = '.';
      std::memcpy(p, digits + exponent + 1, len - exponent - 1);
      p += len - exponent - 1;
    } else {
      std::memcpy(p, digits, len);
      p += len;
      for (int k = 0; k < exponent + 1 - len; ++k) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    }
  } else {
    *p++ = digits[0];
    if (len > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, len - 1);
      p += len - 1;
    }
    *p++ = 'e';
    auto r = std::to_chars(p, p + 8, exponent);
    p = r.ptr;
  }
  return p;
}

// The text of any value at out (room for 40 bytes); returns its end.
[[gnu::always_inline]] inline char* put_f64(double value, char* out) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  if (value == 0) {
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  const double magnitude = std::fabs(value);
  if constexpr (std::endian::native == std::endian::little) {
    // Whole or not, by one path: mixing the two costs no mispredicted branch.
    if (magnitude >= 1e-5 && magnitude < 1e7) {
      if (char* end = eight_fraction_digits(magnitude, p)) return end;
    }
  }
  if (magnitude < 1e15) {
    // Whole numbers (most coordinates and sizes): their digits and ".0", as
    // the general path would give.
    const auto whole = static_cast<uint64_t>(static_cast<int64_t>(magnitude));
    if (static_cast<double>(whole) == magnitude) {
      p = detail::put_decimal(p, whole);
      std::memcpy(p, ".0", 2);
      return p + 2;
    }
    if (magnitude >= 1e-5) {
      if (char* end = short_fixed(magnitude, p)) return end;
    }
  }
  return put_f64_general(magnitude, p);
}

}  // namespace

size_t append_f64(double value, char* out) { return static_cast<size_t>(put_f64(value, out) - out); }

std::string format_f64(double value) {
  char buf[40];
  return std::string(buf, append_f64(value, buf));
}

bool BudgetedWriter::write_escaped_str(std::string_view text) {
  return emit_escaped(text, [this](std::string_view piece) { return write(piece); });
}

Writer::Writer(ByteSink& sink) : sink_(&sink) {}
Writer::Writer(std::string& out) : out_(&out) {}

Writer::Writer(std::string& out, Staged) : out_(&out), staged_(true), fast_(true) {}

Writer::Writer(std::string& out, Deferred) : out_(&out), staged_(true), fast_(true), deferred_(true) {}

namespace {
constexpr uint64_t kKeysHashSeed = 1469598103934665603ULL;
constexpr uint64_t kKeysHashPrime = 1099511628211ULL;
}  // namespace

Writer::Writer(std::string& out, SortedKeys) : out_(&out), staged_(true), sorting_(true) {}

Writer::Writer(uint64_t& count, Counted) : count_(&count), staged_(true), fast_(true) {}

Writer::Writer(uint64_t& count, Bounded) : count_(&count), bounding_(true), staged_(true), fast_(true) {}

Writer::Writer(TextBuffer& buffer)
    : buffer_(&buffer),
      staged_(true),
      fast_(true),
      begin_(buffer.block_.data),
      cur_(buffer.block_.data + buffer.size_),
      end_(buffer.block_.data + buffer.block_.capacity),
      mapped_(buffer.block_.mapped) {}

void TextBuffer::reserve(size_t capacity) {
  if (capacity <= block_.capacity) return;
  if (!detail::grow_text_block(block_, size_, capacity)) throw std::bad_alloc();
}

namespace {
// Small texts (a row's column value, an answer) fit the first block, which
// stays small enough for the allocator's fast paths; larger ones double.
constexpr size_t kFirstBlock = 256;
}  // namespace

namespace {
// A counting writer's window: large enough that counting it is rare, small
// enough to stay in the cache.
constexpr size_t kCountWindow = 32768;
}  // namespace

void Writer::grow(size_t n) {
  if (count_) {
    *count_ += static_cast<uint64_t>(cur_ - begin_);
    cur_ = begin_;
    if (static_cast<size_t>(end_ - begin_) >= n) return;
    n = std::max(n, kCountWindow);
  }
  const size_t used = static_cast<size_t>(cur_ - begin_);
  const size_t capacity = static_cast<size_t>(end_ - begin_);
  detail::TextBlock block{begin_, capacity, mapped_};
  if (!detail::grow_text_block(block, used, std::max(capacity * 2, used + n + kFirstBlock))) {
    // Out of memory fails as a container would, never ending the process.
    // The text is given up here, so that the destructor finishes nothing.
    release_block();
    staged_ = false;
    fast_ = false;
    ok_ = false;
    throw std::bad_alloc();
  }
  begin_ = block.data;
  cur_ = begin_ + used;
  end_ = begin_ + block.capacity;
  mapped_ = block.mapped;
}

void Writer::release_block() {
  detail::TextBlock block{begin_, static_cast<size_t>(end_ - begin_), mapped_};
  detail::free_text_block(block);
  begin_ = cur_ = end_ = nullptr;
  mapped_ = false;
  if (buffer_) {
    // The buffer's block was the one freed.
    buffer_->block_ = {};
    buffer_->size_ = 0;
    buffer_ = nullptr;
  }
}

namespace {

constexpr size_t base64_size(size_t bytes) { return (bytes + 2) / 3 * 4; }

// Values shorter than this are encoded in place even when deferring: the
// saving is in the large ones.
constexpr size_t kDeferFrom = 4096;
// Bytes encoded per block when deferred: a multiple of three whose text
// stays in the cache until it is appended.
constexpr size_t kBase64Block = 3 * 8192;

}  // namespace

void Writer::finish() {
  if (!staged_) return;
  staged_ = false;
  fast_ = false;
  if (count_) {
    *count_ += static_cast<uint64_t>(cur_ - begin_);
    release_block();
    return;
  }
  if (buffer_) {
    buffer_->block_ = detail::TextBlock{begin_, static_cast<size_t>(end_ - begin_), mapped_};
    buffer_->size_ = static_cast<size_t>(cur_ - begin_);
    buffer_ = nullptr;
    begin_ = cur_ = end_ = nullptr;
    mapped_ = false;
    return;
  }
  if (!pending_.empty()) {
    finish_deferred();
  } else if (begin_) {
    out_->append(begin_, static_cast<size_t>(cur_ - begin_));
  }
  release_block();
}

void Writer::finish_deferred() {
  const size_t staged = static_cast<size_t>(cur_ - begin_);
  size_t total = out_->size() + staged;
  for (const auto& value : pending_) total += base64_size(value.bytes.size()) + 2;
  out_->reserve(total);
  char block[base64_size(kBase64Block)];
  size_t from = 0;
  for (const auto& value : pending_) {
    out_->append(begin_ + from, value.at - from);
    from = value.at;
    out_->push_back('"');
    for (size_t offset = 0; offset < value.bytes.size(); offset += kBase64Block) {
      std::string_view piece = value.bytes.substr(offset, kBase64Block);
      value.encode(piece, block);
      out_->append(block, base64_size(piece.size()));
    }
    out_->push_back('"');
  }
  out_->append(begin_ + from, staged - from);
  pending_.clear();
}

bool Writer::base64_string(std::string_view bytes, Base64Encode encode) {
  if (count_ && staged_) {
    if (!before_value()) return false;
    *count_ += base64_size(bytes.size()) + 2;
    return true;
  }
  if (deferred_ && staged_ && bytes.size() >= kDeferFrom) {
    if (!before_value()) return false;
    pending_.push_back({static_cast<size_t>(cur_ - begin_), bytes, encode});
    return true;
  }
  const size_t encoded = base64_size(bytes.size());
  return raw_value_filled(encoded + 2, [&](char* out) {
    out[0] = '"';
    encode(bytes, out + 1);
    out[encoded + 1] = '"';
  });
}

// Array writers: one element at a time through the element calls unless
// staged; staged, the cursor and the window's end stay in locals (stores of
// text bytes could otherwise alias the writer's fields and force reloads).
// Each element gets its comma written unconditionally and kept only after
// the first.
bool Writer::f64_array(const double* values, size_t count) {
  if (!begin_array()) return false;
  if (!staged_ || bounding_) {
    for (size_t i = 0; i < count; ++i) {
      if (!f64(values[i])) return false;
    }
    return end_array();
  }
  constexpr size_t kMostPerValue = 41;  // a comma and the longest number
  char* p = cur_;
  char* end = end_;
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<size_t>(end - p) < kMostPerValue) {
      cur_ = p;
      grow(kMostPerValue);
      p = cur_;
      end = end_;
    }
    *p = ',';
    p += i != 0;
    p = put_f64(values[i], p);
  }
  cur_ = p;
  if (count) first_ = false;
  return end_array();
}

bool Writer::string_array(const std::string* items, size_t count) {
  if (!begin_array()) return false;
  if (!staged_) {
    for (size_t i = 0; i < count; ++i) {
      if (!string(items[i])) return false;
    }
    return end_array();
  }
  constexpr size_t kMostShort = 19;  // a comma and a short plain string
  char* p = cur_;
  char* end = end_;
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<size_t>(end - p) < kMostShort) {
      cur_ = p;
      grow(kMostShort);
      p = cur_;
      end = end_;
    }
    *p = ',';
    p += i != 0;
    if (char* after = put_short_plain_at(p, items[i])) {
      p = after;
      continue;
    }
    cur_ = p;
    put_escaped_staged(items[i]);
    p = cur_;
    end = end_;
  }
  cur_ = p;
  if (count) first_ = false;
  return end_array();
}

bool Writer::put_escaped_staged(std::string_view s) {
  const char* data = s.data();
  size_t n = s.size();
  char* p = room(n * 6 + 2);
  *p++ = '"';
  size_t i = plain_prefix(data, n);
  detail::copy_small(p, data, i);
  p += i;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    char code = kEscape.code[c];
    if (code == 0) {
      *p++ = static_cast<char>(c);
    } else if (code == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      p[0] = '\\';
      p[1] = 'u';
      p[2] = '0';
      p[3] = '0';
      p[4] = kHex[c >> 4];
      p[5] = kHex[c & 0xF];
      p += 6;
    } else {
      p[0] = '\\';
      p[1] = code;
      p += 2;
    }
  }
  *p++ = '"';
  cur_ = p;
  return true;
}

bool Writer::put_to_sink(std::string_view piece) {
  if (!ok_) return false;
  if (!sink_->write(piece)) ok_ = false;
  return ok_;
}

bool Writer::open_slow(char bracket) {
  if (!before_value() || !put_char(bracket)) return false;
  if (sorting_) sort_levels_.push_back({sort_members_.size(), kKeysHashSeed, bracket == '{', false});
  if (depth_ < 64) {
    outer_bits_ = (outer_bits_ & ~(uint64_t{1} << depth_)) | (uint64_t{first_} << depth_);
  } else {
    outer_deep_.push_back(first_);
  }
  ++depth_;
  first_ = true;
  return true;
}

bool Writer::close_slow(char bracket) {
  if (!ok_ || depth_ == 0) return false;
  if (sorting_ && staged_ && !sort_levels_.empty()) {
    const SortLevel level = sort_levels_.back();
    sort_levels_.pop_back();
    if (level.out_of_order) reorder_members(level, static_cast<size_t>(cur_ - begin_));
    sort_members_.resize(level.first_member);
  }
  if (!put_char(bracket)) return false;
  --depth_;
  if (depth_ < 64) {
    first_ = (outer_bits_ >> depth_) & 1;
  } else {
    first_ = outer_deep_.back();
    outer_deep_.pop_back();
  }
  return true;
}

bool Writer::key(std::string_view k) {
  if (!ok_) return false;
  if (staged_) {
    if (!first_) {
      *room(1) = ',';
      ++cur_;
    }
    first_ = false;
    const size_t at = static_cast<size_t>(cur_ - begin_);
    put_escaped_staged(k);
    if (sorting_) note_member(at, static_cast<size_t>(cur_ - begin_) - at);
    *room(1) = ':';
    ++cur_;
    after_key_ = true;
    return true;
  }
  if (!first_ && !put_char(',')) return false;
  first_ = false;
  if (!put_escaped(k) || !put_char(':')) return false;
  after_key_ = true;
  return true;
}

bool Writer::plain_key_slow(std::string_view k) {
  if (!ok_ || !staged_) return key(k);
  // As key() writes it, without looking for characters to escape.
  char* p = room(k.size() + 4);
  if (!first_) *p++ = ',';
  first_ = false;
  const size_t at = static_cast<size_t>(p - begin_);
  *p++ = '"';
  detail::copy_small(p, k.data(), k.size());
  p += k.size();
  *p++ = '"';
  *p++ = ':';
  cur_ = p;
  if (sorting_) note_member(at, k.size() + 2);
  after_key_ = true;
  return true;
}

namespace {

// A member's key without its quotes; keys compare in this written form.
std::string_view key_text(const char* staged, size_t at, size_t size) {
  return std::string_view(staged + at + 1, size >= 2 ? size - 2 : 0);
}

}  // namespace

void Writer::note_member(size_t at, size_t size) {
  if (sort_levels_.empty() || !sort_levels_.back().object) return;
  SortLevel& level = sort_levels_.back();
  if (!level.out_of_order && sort_members_.size() > level.first_member) {
    const SortMember& previous = sort_members_.back();
    level.out_of_order = key_text(begin_, at, size) < key_text(begin_, previous.at, previous.size);
  }
  // Each key by its length and the bytes at its ends: enough to tell the
  // sequences of a deck's records apart, and member_order compares the
  // keys themselves before reusing an order.
  const uint64_t mark = (uint64_t{size} << 16) ^ (uint64_t{static_cast<unsigned char>(begin_[at + 1])} << 8) ^
                        static_cast<unsigned char>(begin_[at + size - 2]);
  level.keys_hash = (level.keys_hash ^ mark) * kKeysHashPrime;
  sort_members_.push_back({at, size});
}

// The order of the innermost object's keys, from a sequence met before
// when its keys match, else sorted now (stable: equal keys keep their
// order) and kept.
const std::vector<uint32_t>& Writer::member_order(const SortLevel& level) {
  const SortMember* members = sort_members_.data() + level.first_member;
  const size_t count = sort_members_.size() - level.first_member;
  for (const SortOrder& known : sort_orders_) {
    if (known.keys_hash != level.keys_hash || known.order.size() != count) continue;
    size_t at = 0;
    bool same = true;
    for (size_t i = 0; i < count && same; ++i) {
      const std::string_view key(begin_ + members[i].at, members[i].size);
      same = known.keys.compare(at, key.size(), key) == 0;
      at += key.size();
    }
    if (same && at == known.keys.size()) return known.order;
  }
  SortOrder learned{level.keys_hash, {}, std::vector<uint32_t>(count)};
  for (uint32_t i = 0; i < count; ++i) {
    learned.order[i] = i;
    learned.keys.append(begin_ + members[i].at, members[i].size);
  }
  const char* staged = begin_;
  std::stable_sort(learned.order.begin(), learned.order.end(), [&](uint32_t a, uint32_t b) {
    return key_text(staged, members[a].at, members[a].size) < key_text(staged, members[b].at, members[b].size);
  });
  sort_orders_.push_back(std::move(learned));
  return sort_orders_.back().order;
}

// The innermost object's members run from their keys to the comma before
// the next key, the last one to `end`; they are copied out in key order,
// comma-joined, and back over the same bytes (the same length). Objects
// inside a member were put in order when they closed, and stay so.
void Writer::reorder_members(const SortLevel& level, size_t end) {
  const SortMember* members = sort_members_.data() + level.first_member;
  const size_t count = sort_members_.size() - level.first_member;
  if (count < 2) return;
  const std::vector<uint32_t>& order = member_order(level);
  const size_t from = members[0].at;
  sort_scratch_.resize(end - from);
  char* out = sort_scratch_.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t m = order[i];
    const size_t member_end = m + 1 < count ? members[m + 1].at - 1 : end;
    if (i > 0) *out++ = ',';
    std::memcpy(out, begin_ + members[m].at, member_end - members[m].at);
    out += member_end - members[m].at;
  }
  std::memcpy(begin_ + from, sort_scratch_.data(), end - from);
}

bool Writer::i64_slow(int64_t v) {
  if (!before_value()) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

bool Writer::u64_slow(uint64_t v) {
  if (!before_value()) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

bool Writer::f64_slow(double v) {
  if (!before_value()) return false;
  char buf[40];
  return put(std::string_view(buf, append_f64(v, buf)));
}

bool Writer::put_escaped(std::string_view s) {
  if (staged_) return put_escaped_staged(s);
  if (out_) {
    std::string& out = *out_;
    const char* data = s.data();
    size_t n = s.size();
    size_t i = plain_prefix(data, n);
    out.reserve(out.size() + n + 2);
    out.push_back('"');
    out.append(data, i);
    size_t start = i;
    for (; i < n; ++i) {
      char code = kEscape.code[static_cast<unsigned char>(data[i])];
      if (code == 0) continue;
      out.append(data + start, i - start);
      if (code == 'u') {
        static constexpr char kHex[] = "0123456789abcdef";
        unsigned char c = static_cast<unsigned char>(data[i]);
        char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(buf, 6);
      } else {
        char buf[2] = {'\\', code};
        out.append(buf, 2);
      }
      start = i + 1;
    }
    out.append(data + start, n - start);
    out.push_back('"');
    return true;
  }
  if (!ok_) return false;
  return emit_escaped(s, [this](std::string_view piece) { return put_to_sink(piece); });
}

}  // namespace vmq::json

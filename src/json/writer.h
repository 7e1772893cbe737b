// Compact JSON writing against an abstract byte sink.
//
// Every type's serialization is written once against `Writer`; the growable
// buffer (`BufferSink`) and the byte-budgeted sink (`BudgetedWriter`) are two
// sinks of the same code, so a value fits a budget exactly when its compact
// text is no longer than the budget. Each token goes to the sink as one piece:
// a bracket, a comma, a colon, a literal, a number, a string's quotes, each
// maximal run of plain bytes inside a string and each escape.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/detail/text_block.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vmq::json {

// Byte-level pieces of the writer and the number formatter.
namespace detail {

template <typename W>
[[gnu::always_inline]] inline void copy_pair(char* dst, const char* src, size_t n) {
  W a, b;
  __builtin_memcpy(&a, src, sizeof(W));
  __builtin_memcpy(&b, src + n - sizeof(W), sizeof(W));
  __builtin_memcpy(dst, &a, sizeof(W));
  __builtin_memcpy(dst + n - sizeof(W), &b, sizeof(W));
}

// memcpy without a library call for the short pieces that dominate.
// Two overlapping loads and stores of one width cover every length in a
// size class, so no byte loop and no call for n <= 16.
[[gnu::always_inline]] inline void copy_small(char* dst, const char* src, size_t n) {
  if (n >= 8) {
    if (n > 16) {
      __builtin_memcpy(dst, src, n);
      return;
    }
    copy_pair<uint64_t>(dst, src, n);
  } else if (n >= 4) {
    copy_pair<uint32_t>(dst, src, n);
  } else if (n >= 2) {
    copy_pair<uint16_t>(dst, src, n);
  } else if (n == 1) {
    *dst = *src;
  }
}
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Whether any byte of the word needs an escape in a JSON string (a
// control byte, '"' or '\\'); exact for the word as a whole.
template <typename W>
[[gnu::always_inline]] inline bool word_needs_escape(W x) {
  constexpr W ones = static_cast<W>(~W{0}) / 0xFF;
  constexpr W highs = static_cast<W>(ones * 0x80);
  const W quote = x ^ static_cast<W>(ones * '"');
  const W slash = x ^ static_cast<W>(ones * '\\');
  const W low = static_cast<W>(x - ones * 0x20) & static_cast<W>(~x);
  const W quotes = static_cast<W>(quote - ones) & static_cast<W>(~quote);
  const W slashes = static_cast<W>(slash - ones) & static_cast<W>(~slash);
  return ((low | quotes | slashes) & highs) != 0;
}

// Whether any byte of two words needs an escape, checked at once: two
// narrow words as one of twice the width, two 64-bit ones in one SSE2
// register where there is one.
template <typename W>
[[gnu::always_inline]] inline bool pair_needs_escape(W a, W b) {
  if constexpr (sizeof(W) == 2) {
    return word_needs_escape<uint32_t>(a | uint32_t{b} << 16);
  } else if constexpr (sizeof(W) == 4) {
    return word_needs_escape<uint64_t>(a | uint64_t{b} << 32);
  } else {
#if defined(__SSE2__)
    const __m128i x = _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
    const __m128i quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
    const __m128i slash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
    // x <= 0x1F, unsigned, where max(x, 0x1F) is 0x1F.
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, slash), control)) != 0;
#else
    return word_needs_escape<W>(a) | word_needs_escape<W>(b);
#endif
  }
}

// Copies a string of 2 to 16 bytes to dst with two overlapping words of
// one width, unless a byte needs an escape; false then, and nothing is
// written.
template <typename W>
[[gnu::always_inline]] inline bool copy_plain_pair(char* dst, const char* src, size_t n) {
  W a, b;
  __builtin_memcpy(&a, src, sizeof(W));
  __builtin_memcpy(&b, src + n - sizeof(W), sizeof(W));
  if (pair_needs_escape<W>(a, b)) return false;
  __builtin_memcpy(dst, &a, sizeof(W));
  __builtin_memcpy(dst + n - sizeof(W), &b, sizeof(W));
  return true;
}

// 10^0 to 10^19: every power of ten a uint64_t holds.
inline constexpr uint64_t kPow10Int[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000ULL};

// The number of decimal digits of v, from its bit width (log10(2) is just
// above 1233 / 4096) and one comparison.
[[gnu::always_inline]] inline int decimal_length(uint64_t v) {
  const int below = ((64 - __builtin_clzll(v | 1)) * 1233) >> 12;
  return below + (v >= kPow10Int[below] ? 1 : 0);
}

// The decimal digits of v at p (room for 20); returns their end. Digits
// are stored two at a time from the back, straight to their places (a
// scratch copy would be read back wider than it was stored, which stalls).
[[gnu::always_inline]] inline char* put_decimal(char* p, uint64_t v) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  char* const end = p + decimal_length(v);
  char* q = end;
  while (v >= 100) {
    q -= 2;
    __builtin_memcpy(q, kDigitPairs + (v % 100) * 2, 2);
    v /= 100;
  }
  if (v >= 10) {
    __builtin_memcpy(q - 2, kDigitPairs + v * 2, 2);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

}  // namespace detail

// Receives the pieces of the text; returns false to refuse a piece whole.
class ByteSink {
 public:
  virtual bool write(std::string_view piece) = 0;

 protected:
  ~ByteSink() = default;
};

// Appends to a caller's growable buffer; never refuses.
class BufferSink final : public ByteSink {
 public:
  explicit BufferSink(std::string& out) : out_(out) {}
  bool write(std::string_view piece) override {
    out_.append(piece);
    return true;
  }
  std::string& buffer() { return out_; }

 private:
  std::string& out_;
};

// Stores nothing and counts bytes down from a budget. A piece needing more
// than remains is refused whole ("over budget") and `remaining` keeps its
// value; a piece taking the last byte is accepted.
class BudgetedWriter final : public ByteSink {
 public:
  explicit BudgetedWriter(uint64_t budget) : remaining_(budget) {}
  bool write(std::string_view piece) override {
    if (piece.size() > remaining_) return false;
    remaining_ -= piece.size();
    return true;
  }
  // The sink's one other operation: one JSON string as its pieces.
  bool write_escaped_str(std::string_view text);
  uint64_t remaining() const { return remaining_; }

 private:
  uint64_t remaining_;
};

// The shortest round-trip form of a 64-bit float as the model writes it:
// 1.0, 0.1, 1e16, 1.5e-7, -0.0; "null" for NaN and the infinities.
std::string format_f64(double value);
// Appends the same text without an intermediate string; returns its length.
size_t append_f64(double value, char* out /* at least kMostF64Text bytes */);
// No number's text is longer: a sign, at most 17 digits, a point and either
// at most four zeros after "0." or an exponent of at most "e-308" (24 bytes).
inline constexpr size_t kMostF64Text = 32;

// Text a staged writer leaves in place: a writer over it writes straight
// into its block, finish() copies nothing, and the block keeps its room for
// the next writer, so a caller writing many texts one after another
// allocates once, and a finished text is read where it was written.
class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer() { detail::free_text_block(block_); }
  TextBuffer(TextBuffer&& other) noexcept : block_(other.block_), size_(other.size_) {
    other.block_ = {};
    other.size_ = 0;
  }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
      detail::free_text_block(block_);
      block_ = other.block_;
      size_ = other.size_;
      other.block_ = {};
      other.size_ = 0;
    }
    return *this;
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  std::string_view view() const { return {block_.data, size_}; }
  size_t size() const { return size_; }
  // Drops the text, keeping the room.
  void clear() { size_ = 0; }
  // Room for `capacity` bytes in all, so that a text of a known size is
  // written without growing; throws std::bad_alloc when memory is refused.
  void reserve(size_t capacity);

 private:
  friend class Writer;
  detail::TextBlock block_;
  size_t size_ = 0;
};

// Token-level compact writer. Commas between entries and the colon after a
// key are placed automatically. After the sink refuses a piece, every later
// call is a no-op and `ok()` is false: a writer stops at its first failure.
//
//   w.begin_object(); w.key("a"); w.u64(1); w.key("b"); w.begin_array();
//   w.string("x"); w.null(); w.end_array(); w.end_object();   // {"a":1,"b":["x",null]}
class Writer {
 public:
  explicit Writer(ByteSink& sink);
  // Appends straight into the buffer; `out` is complete after every call.
  explicit Writer(std::string& out);
  // Faster: writes into a window at the end of `out`, whose text is
  // complete only after finish() or the writer's destruction (to_json and
  // append_json use this).
  struct Staged {};
  Writer(std::string& out, Staged);
  // Staged, and the large values of base64_string are not staged at all:
  // finish() encodes them straight into `out` (reserved to the exact final
  // size) through a small cache-resident block, so the bulk of a package
  // text (its media) is written once instead of staged and copied. The bytes
  // given to base64_string must stay alive until finish().
  struct Deferred {};
  Writer(std::string& out, Deferred);
  // Staged, and every object's members come out in ascending order of
  // their written keys (byte order; equal keys keep their order), whatever
  // order they were written in; each value's own text is unchanged. An
  // object is reordered in place when it closes, only when some key came
  // after a greater one, so records already in order cost a comparison per
  // key.
  struct SortedKeys {};
  Writer(std::string& out, SortedKeys);
  // Staged, appending to the text of `buffer`; the text is complete there
  // after finish() or the writer's destruction.
  explicit Writer(TextBuffer& buffer);
  // Keeps no text: adds the text's length to `count` (complete after
  // finish() or the writer's destruction). The staged code runs unchanged
  // into a small window that is counted and reused whenever it fills, and
  // Base64 values are counted without being encoded, so the count is the
  // length of the text a Deferred writer gives for the same calls.
  struct Counted {};
  Writer(uint64_t& count, Counted);
  // Counted, except that every f64 counts as kMostF64Text bytes without
  // being formatted: a bound on the length, no shorter than the text, found
  // for much less than the exact count where numbers abound.
  struct Bounded {};
  Writer(uint64_t& count, Bounded);
  ~Writer() { finish(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  void finish();

  bool ok() const { return ok_; }
  // Whether objects come out with their keys in ascending order (SortedKeys):
  // record writers then give their members in that order to begin with.
  bool sorts_keys() const { return sorting_; }

  bool begin_object() { return open('{'); }
  bool end_object() { return close('}'); }
  bool begin_array() { return open('['); }
  bool end_array() { return close(']'); }
  // An object member's key (written escaped), followed by its colon.
  bool key(std::string_view k);
  // The same for a key known to need no escape (descriptions check theirs
  // at compile time).
  [[gnu::always_inline]] bool plain_key(std::string_view k) {
    if (!fast_ || !ok_) return plain_key_slow(k);
    char* p = room(k.size() + 4);
    if (!first_) *p++ = ',';
    first_ = false;
    *p++ = '"';
    detail::copy_small(p, k.data(), k.size());
    p += k.size();
    *p++ = '"';
    *p++ = ':';
    cur_ = p;
    after_key_ = true;
    return true;
  }

  bool null() {
    if (!before_value()) return false;
    if (staged_) {
      __builtin_memcpy(room(4), "null", 4);
      cur_ += 4;
      return true;
    }
    return put("null");
  }
  bool boolean(bool b) {
    if (!before_value()) return false;
    if (staged_) {
      char* p = room(5);
      __builtin_memcpy(p, b ? "true" : "fals", 4);
      if (!b) p[4] = 'e';
      cur_ = p + (b ? 4 : 5);
      return true;
    }
    return put(b ? std::string_view("true") : std::string_view("false"));
  }
  bool i64(int64_t v) {
    if (staged_ && before_value()) {
      char* p = room(24);
      uint64_t magnitude = static_cast<uint64_t>(v);
      if (v < 0) {
        *p++ = '-';
        magnitude = 0 - magnitude;  // also right for the most negative value
      }
      cur_ = detail::put_decimal(p, magnitude);
      return true;
    }
    return i64_slow(v);
  }
  bool u64(uint64_t v) {
    if (staged_ && before_value()) {
      cur_ = detail::put_decimal(room(24), v);
      return true;
    }
    return u64_slow(v);
  }
  bool f64(double v) {
    if (staged_ && before_value()) {
      if (bounding_) {
        *count_ += kMostF64Text;
        return true;
      }
      char* p = room(40);
      cur_ = p + append_f64(v, p);
      return true;
    }
    return f64_slow(v);
  }
  bool string(std::string_view s) {
    if (!before_value()) return false;
    if (staged_ && put_short_plain(s)) return true;
    return staged_ ? put_escaped_staged(s) : put_escaped(s);
  }
  // Whole arrays of numbers and of strings, the same text as a call per
  // element, with the staged window's cursor held in a register throughout.
  bool f64_array(const double* values, size_t count);
  bool string_array(const std::string* items, size_t count);
  // A string known to need no escape (tag and variant names).
  [[gnu::always_inline]] bool plain_string(std::string_view s) {
    if (!staged_ || !before_value()) return string(s);
    char* p = room(s.size() + 2);
    *p++ = '"';
    detail::copy_small(p, s.data(), s.size());
    p += s.size();
    *p++ = '"';
    cur_ = p;
    return true;
  }
  // A complete, already valid compact JSON value written as it stands.
  bool raw_value(std::string_view json) { return before_value() && put(json); }
  // The same for a value of exactly `size` bytes that `fill(char*)` writes
  // in place (straight into the staged window, so large values such as
  // Base64 media are not built in a temporary first).
  template <typename Fill>
  bool raw_value_filled(size_t size, Fill&& fill) {
    if (!before_value()) return false;
    if (staged_) {
      char* p = room(size);
      fill(p);
      cur_ = p + size;
      return true;
    }
    std::string piece(size, '\0');
    fill(piece.data());
    return put(piece);
  }
  // The Base64 text of `bytes` as one JSON string (its symbols need no
  // escape). `encode` is a Base64 encoder: four symbols per three bytes,
  // padding only after a last group shorter than three bytes, so encoding
  // in pieces of a multiple of three bytes gives the same text.
  using Base64Encode = void (*)(std::string_view bytes, char* out);
  bool base64_string(std::string_view bytes, Base64Encode encode);

 private:
  // Room for n more bytes in the staged window.
  char* room(size_t n) {
    if (static_cast<size_t>(end_ - cur_) < n) grow(n);
    return cur_;
  }
  void grow(size_t n);
  void release_block();
  bool put(std::string_view piece) {
    if (staged_) {
      char* p = room(piece.size());
      detail::copy_small(p, piece.data(), piece.size());
      cur_ = p + piece.size();
      return true;
    }
    if (out_) {
      out_->append(piece.data(), piece.size());
      return true;
    }
    return put_to_sink(piece);
  }
  bool put_char(char c) {
    if (staged_) {
      *room(1) = c;
      ++cur_;
      return true;
    }
    if (out_) {
      out_->push_back(c);
      return true;
    }
    return put_to_sink(std::string_view(&c, 1));
  }
  bool before_value() {
    if (!ok_) return false;
    if (after_key_) {
      after_key_ = false;
      return true;
    }
    if (!first_) return put_char(',');
    first_ = false;
    return true;
  }
  bool i64_slow(int64_t v);
  bool u64_slow(uint64_t v);
  bool f64_slow(double v);
  // Brackets: the staged form inline (every record and list pays these), the
  // others out of line.
  [[gnu::always_inline]] bool open(char bracket) {
    if (!fast_ || depth_ >= 63 || !before_value()) return open_slow(bracket);
    *room(1) = bracket;
    ++cur_;
    outer_bits_ = (outer_bits_ & ~(uint64_t{1} << depth_)) | (uint64_t{first_} << depth_);
    ++depth_;
    first_ = true;
    return true;
  }
  [[gnu::always_inline]] bool close(char bracket) {
    if (!fast_ || !ok_ || depth_ == 0 || depth_ > 64) return close_slow(bracket);
    *room(1) = bracket;
    ++cur_;
    --depth_;
    first_ = (outer_bits_ >> depth_) & 1;
    return true;
  }
  // Most strings are short and need no escape: scanned and copied in the
  // same two overlapping words. False, with nothing written, for any other.
  [[gnu::always_inline]] bool put_short_plain(std::string_view s) {
    if (s.size() - 2 > 14) return false;  // 2 to 16 bytes
    char* end = put_short_plain_at(room(s.size() + 2), s);
    if (!end) return false;
    cur_ = end;
    return true;
  }
  // The same at p, which has room for 18 bytes; the end, or nullptr.
  [[gnu::always_inline]] static char* put_short_plain_at(char* p, std::string_view s) {
    const size_t n = s.size();
    if (n - 2 > 14) return nullptr;
    const bool copied = n >= 8   ? detail::copy_plain_pair<uint64_t>(p + 1, s.data(), n)
                        : n >= 4 ? detail::copy_plain_pair<uint32_t>(p + 1, s.data(), n)
                                 : detail::copy_plain_pair<uint16_t>(p + 1, s.data(), n);
    if (!copied) return nullptr;
    p[0] = '"';
    p[n + 1] = '"';
    return p + n + 2;
  }
  bool open_slow(char bracket);
  bool close_slow(char bracket);
  // plain_key when sorting or not staged.
  bool plain_key_slow(std::string_view k);
  // Sorted keys: a member's key was written at [at, at + size) of the
  // staged text (quotes included); the innermost object (`level`) closes
  // at `end`.
  void note_member(size_t at, size_t size);
  bool put_to_sink(std::string_view piece);
  bool put_escaped(std::string_view s);

  bool put_escaped_staged(std::string_view s);
  void finish_deferred();

  // A Base64 string left for finish(): it goes after the first `at` staged
  // bytes.
  struct PendingBase64 {
    size_t at;
    std::string_view bytes;
    Base64Encode encode;
  };

  ByteSink* sink_ = nullptr;
  std::string* out_ = nullptr;
  uint64_t* count_ = nullptr;  // Counted and Bounded
  bool bounding_ = false;      // Bounded
  // A caller's buffer whose block the staged window is, handed back by
  // finish().
  TextBuffer* buffer_ = nullptr;
  bool staged_ = false;
  // Staged without sorting: the inline paths of brackets and keys apply.
  bool fast_ = false;
  // Staged mode writes into a block of its own (json/detail/text_block.h)
  // appended to *out_ by finish().
  char* begin_ = nullptr;
  char* cur_ = nullptr;  // [cur_, end_) is free space
  char* end_ = nullptr;
  bool mapped_ = false;
  bool ok_ = true;
  bool after_key_ = false;
  bool first_ = true;  // no entry yet in the innermost open container
  // The `first_` flags of the enclosing containers: bit i of `outer_bits_`
  // for the i-th level below 64, the vector beyond.
  uint32_t depth_ = 0;
  uint64_t outer_bits_ = 0;
  std::vector<bool> outer_deep_;
  bool deferred_ = false;
  std::vector<PendingBase64> pending_;
  // Sorted keys: one level per open container, the members of the open
  // objects (their keys' places in the staged text), and room to reorder.
  struct SortLevel {
    size_t first_member;  // index into sort_members_
    uint64_t keys_hash;   // of the key sequence so far
    bool object;
    bool out_of_order;
  };
  // A key sequence met before and the order that sorts it: records of one
  // kind repeat their sequence, so each is sorted once per writer.
  struct SortOrder {
    uint64_t keys_hash;
    std::string keys;                // the keys, quoted, one after another
    std::vector<uint32_t> order;     // sorted position -> member
  };
  void reorder_members(const SortLevel& level, size_t end);
  const std::vector<uint32_t>& member_order(const SortLevel& level);
  struct SortMember {
    size_t at;    // the key's opening quote
    size_t size;  // the quoted key's length
  };
  bool sorting_ = false;
  std::vector<SortLevel> sort_levels_;
  std::vector<SortMember> sort_members_;
  std::vector<SortOrder> sort_orders_;
  std::string sort_scratch_;
};

}  // namespace vmq::json

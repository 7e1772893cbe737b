// Classifying the bytes of markup sixteen at a time. Each function reads
// exactly the 16 bytes at `p`; callers check that they lie inside the input
// and take a byte-by-byte path over shorter tails. Bit i of a mask stands for
// byte p[i].
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VMQ_XML_BYTE_BLOCKS 1
#endif

namespace vmq::pptx::xml {

inline constexpr long kBlockBytes = 16;

// The bits below the lowest set bit of `mask`; all of them for none.
[[gnu::always_inline]] inline uint32_t below_first(uint32_t mask) { return (mask - 1) & ~mask; }

#if defined(VMQ_XML_BYTE_BLOCKS)

struct NameBlock {
  uint32_t stops;  // bytes that are not name bytes (see NameByteTable)
  uint32_t high;   // bytes at or above 0x80
};

[[gnu::always_inline]] inline NameBlock classify_name_block(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Bytes 0x00-0x22: controls, space, '!' and '"'. Signed compares keep the
  // high bytes (negative) out.
  const __m128i low = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x23)));
  // 0x26-0x27 ('&', '\'') and 0x3C-0x3F ('<', '=', '>', '?') by their low bits.
  const __m128i amp_quote = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x27));
  const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x03)), _mm_set1_epi8(0x3F));
  const __m128i rest = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x2F)),   // '/'
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8(0x3B))),  // ';'
                                    _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  const __m128i stops = _mm_or_si128(_mm_or_si128(low, amp_quote), _mm_or_si128(angle, rest));
  return {static_cast<uint32_t>(_mm_movemask_epi8(stops)), static_cast<uint32_t>(_mm_movemask_epi8(v))};
}

struct ValueBlock {
  uint32_t stops;    // the closing quote and '<'
  uint32_t special;  // '&', tab, line feed, carriage return
  uint32_t high;     // bytes at or above 0x80
};

[[gnu::always_inline]] inline ValueBlock classify_value_block(const char* p, char quote) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(quote)), _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
  const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
  const __m128i special = _mm_or_si128(_mm_or_si128(breaks, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
  return {static_cast<uint32_t>(_mm_movemask_epi8(stops)), static_cast<uint32_t>(_mm_movemask_epi8(special)),
          static_cast<uint32_t>(_mm_movemask_epi8(v))};
}

// Bytes that may end a name of the usual kind: all but digits, ':' and
// 0x40-0x7E. A few of them ('-', '.', high bytes ...) are name bytes after
// all; the caller looks at the first one found.
[[gnu::always_inline]] inline uint32_t plain_name_stops(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Each range moved to the bottom of the signed bytes, so that one compare
  // tells it: 0x30-0x3A becomes -128..-118, 0x40-0x7E becomes -128..-66.
  const __m128i digits = _mm_cmpgt_epi8(_mm_set1_epi8(-117), _mm_add_epi8(v, _mm_set1_epi8(0x50)));
  const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(-65), _mm_add_epi8(v, _mm_set1_epi8(0x40)));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(digits, upper))) ^ 0xFFFFu;
}

// Bytes that end a plain attribute value: the closing quote, or what a plain
// value never holds ('<', '&', controls, bytes at or above 0x80). Other
// controls are plain, but rare enough to leave to the general path.
[[gnu::always_inline]] inline uint32_t plain_value_stops(const char* p, char quote) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));  // high bytes are negative
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
  const __m128i stops = _mm_or_si128(_mm_or_si128(low, marks), _mm_cmpeq_epi8(v, _mm_set1_epi8(quote)));
  return static_cast<uint32_t>(_mm_movemask_epi8(stops));
}

#endif

}  // namespace vmq::pptx::xml

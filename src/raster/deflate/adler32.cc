#include "raster/deflate/adler32.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vmq::raster {

namespace {

constexpr uint32_t kModulus = 65521;
// The most bytes after which the sums, started below the modulus, still fit
// 32 bits before they are reduced.
constexpr size_t kMaxRun = 5552;

#if defined(__SSE2__)
// A whole number of 16-byte chunks, n * 16 <= kMaxRun, folded into a and b
// (both below the modulus on entry and exit). Per chunk, b gains 16 times
// the a before it plus the bytes weighted 16 down to 1.
void add_chunks(uint32_t& a, uint32_t& b, const uint8_t* p, size_t chunks) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights_high = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weights_low = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i bytes = zero, earlier = zero, weighted = zero;
  for (size_t k = 0; k < chunks; ++k, p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    earlier = _mm_add_epi64(earlier, bytes);
    bytes = _mm_add_epi64(bytes, _mm_sad_epu8(x, zero));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weights_high));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weights_low));
  }
  uint64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), bytes);
  const uint64_t byte_sum = lanes[0] + lanes[1];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), earlier);
  const uint64_t earlier_sum = lanes[0] + lanes[1];
  uint32_t words[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words), weighted);
  const uint64_t weighted_sum = uint64_t(words[0]) + words[1] + words[2] + words[3];
  b = uint32_t((b + 16 * uint64_t(chunks) * a + 16 * earlier_sum + weighted_sum) % kModulus);
  a = uint32_t((a + byte_sum) % kModulus);
}
#endif

}  // namespace

uint32_t adler32_update(uint32_t adler, const uint8_t* data, size_t length) {
  uint32_t a = adler & 0xffff, b = adler >> 16;
#if defined(__SSE2__)
  while (length >= 16) {
    const size_t chunks = std::min(length, kMaxRun) / 16;
    add_chunks(a, b, data, chunks);
    data += chunks * 16;
    length -= chunks * 16;
  }
#endif
  while (length > 0) {
    const size_t run = std::min(length, kMaxRun);
    for (size_t i = 0; i < run; ++i) {
      a += data[i];
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    data += run;
    length -= run;
  }
  return (b << 16) | a;
}

}  // namespace vmq::raster

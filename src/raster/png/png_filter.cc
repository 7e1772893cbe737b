/*
 * Filters one row of 4-byte pixels in four ways at once and keeps the result whose bytes, read as
 * signed, have the smallest sum of absolute values. Plain code does the first pixel, which has no
 * left neighbour; then the widest vector loop available takes over, a narrower one follows, and
 * plain code ends the row. Each stage returns the index where the next one starts and adds to the
 * same four sums. All stages compute the same integers, so the choice does not depend on the
 * processor.
 */
#include "raster/png/png_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 code is built beside the baseline and chosen at run time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VMQ_FILTER_AVX2 1
#include <immintrin.h>
#endif

namespace vmq::raster {

namespace {

// The weight of a filtered byte: its absolute value read as a signed byte.
inline uint32_t weight(uint8_t v) { return v < 128 ? v : 256u - v; }

// The PNG standard fixes the order of ties as a, b, c, and a decoder has to pick the same
// neighbour. With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is taken.
inline uint8_t paeth_predictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return pb <= pc ? uint8_t(b) : uint8_t(c);
}

// Bytes [from, to) of the four candidates, plain C++; adds to the sums.
void filter_span(const uint8_t* row, const uint8_t* previous, size_t from, size_t to, uint8_t* const out[4],
                 uint64_t sums[4]) {
  for (size_t i = from; i < to; ++i) {
    // The same channel of the pixel to the left is 4 bytes back; left of the row it counts as
    // zero.
    const int a = i >= 4 ? row[i - 4] : 0;
    const int b = previous[i];
    const int c = i >= 4 ? previous[i - 4] : 0;
    const uint8_t x = row[i];
    // Differences wrap modulo 256, which a decoder undoes by adding: 5 - 10 is stored as 251 and
    // weighs 5. The sum a + b is an int, so its ninth bit survives the shift.
    const uint8_t up = uint8_t(x - b), sub = uint8_t(x - a), avg = uint8_t(x - ((a + b) >> 1)),
                  pae = uint8_t(x - paeth_predictor(a, b, c));
    out[0][i] = up;
    out[1][i] = sub;
    out[2][i] = avg;
    out[3][i] = pae;
    sums[0] += weight(up);
    sums[1] += weight(sub);
    sums[2] += weight(avg);
    sums[3] += weight(pae);
  }
}

#if defined(__SSE2__)
// SSE2 has no 16-bit absolute value. The larger of v and -v serves, as the inputs here stay within
// -510..510.
inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Paeth's predictor of 8 pixels' bytes in 16-bit lanes.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {
  // The distances are from a + b - c, so one term cancels in each: to a it is |b - c|, to b |a -
  // c|, to c |a + b - 2c|.
  const __m128i pa = abs16(_mm_sub_epi16(b, c));
  const __m128i pb = abs16(_mm_sub_epi16(a, c));
  const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
  // Strict comparisons are the opposite of the <= tests in paeth_predictor, so ties still go to a,
  // then b.
  const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i take_c = _mm_cmpgt_epi16(pb, pc);
  const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_c, c), _mm_andnot_si128(take_c, b));
  return _mm_or_si128(_mm_and_si128(not_a, b_or_c), _mm_andnot_si128(not_a, a));
}

// Sum of weights of 16 filtered bytes, in the two 64-bit halves.
inline __m128i weights(__m128i v) {
  // The unsigned minimum of v and -v is the weight: 251 gives 5, and 128 stays 128. The sum of
  // differences against zero then adds up each group of eight bytes.
  const __m128i zero = _mm_setzero_si128();
  return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
}

// Bytes [from, from + 16k) sixteen at a time (from >= 4); returns where it stopped.
size_t filter_vectors(const uint8_t* row, const uint8_t* previous, size_t from, size_t length, uint8_t* const out[4],
                      uint64_t sums[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  __m128i s_up = zero, s_sub = zero, s_avg = zero, s_pae = zero;
  size_t i = from;
  for (; i + 16 <= length; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    // Reading 4 bytes back stays inside the row only because from is at least 4.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - 4));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i - 4));
    const __m128i up = _mm_sub_epi8(x, b);
    const __m128i sub = _mm_sub_epi8(x, a);
    // floor((a + b) / 2): the rounding-up average less the carried low bit.
    const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    const __m128i avg = _mm_sub_epi8(x, mean);
    // Widened to 16 bits because a + b - 2c does not fit in a byte.
    const __m128i lo = paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i hi = paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    // Each lane holds one of the neighbours, 0 to 255, so packing never saturates.
    const __m128i pae = _mm_sub_epi8(x, _mm_packus_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + i), up);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), sub);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), avg);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), pae);
    s_up = _mm_add_epi64(s_up, weights(up));
    s_sub = _mm_add_epi64(s_sub, weights(sub));
    s_avg = _mm_add_epi64(s_avg, weights(avg));
    s_pae = _mm_add_epi64(s_pae, weights(pae));
  }
  // Adds the two 64-bit halves that the weights were gathered in.
  auto total = [](__m128i v) {
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), v);
    return halves[0] + halves[1];
  };
  sums[0] += total(s_up);
  sums[1] += total(s_sub);
  sums[2] += total(s_avg);
  sums[3] += total(s_pae);
  return i;
}
#endif

#if defined(VMQ_FILTER_AVX2)

// The target attribute lets this compile in a baseline build; running it needs a processor with
// AVX2, so calls stay behind has_avx2.
__attribute__((target("avx2"))) inline __m256i paeth16_avx2(__m256i a, __m256i b, __m256i c) {
  const __m256i pa = _mm256_abs_epi16(_mm256_sub_epi16(b, c));
  const __m256i pb = _mm256_abs_epi16(_mm256_sub_epi16(a, c));
  const __m256i pc = _mm256_abs_epi16(_mm256_sub_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, c)));
  const __m256i not_a = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
  const __m256i take_c = _mm256_cmpgt_epi16(pb, pc);
  // The blend takes its second operand where the mask is set. Comparison masks fill whole 16-bit
  // lanes, so choosing by bytes never splits a lane.
  const __m256i b_or_c = _mm256_blendv_epi8(b, c, take_c);
  return _mm256_blendv_epi8(a, b_or_c, not_a);
}

__attribute__((target("avx2"))) inline uint64_t total_avx2(__m256i v) {
  uint64_t lanes[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), v);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

__attribute__((target("avx2"))) inline __m256i weights_avx2(__m256i v) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_sad_epu8(_mm256_min_epu8(v, _mm256_sub_epi8(zero, v)), zero);
}

// The same as filter_vectors, 32 bytes at a time, on processors with AVX2.
// Unpacking and packing work within each 128-bit half, so the bytes come
// back in their order.
__attribute__((target("avx2"))) size_t filter_vectors_avx2(const uint8_t* row, const uint8_t* previous,
                                                           size_t length, uint8_t* const out[4], uint64_t sums[4]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1);
  __m256i s_up = zero, s_sub = zero, s_avg = zero, s_pae = zero;
  // The first pixel must already be done by filter_span, since the loads below reach 4 bytes back.
  size_t i = 4;
  for (; i + 32 <= length; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i - 4));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + i));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + i - 4));
    const __m256i up = _mm256_sub_epi8(x, b);
    const __m256i sub = _mm256_sub_epi8(x, a);
    // The average instruction rounds up, and PNG needs it rounded down: 3 and 4 average to 4,
    // their low bits differ, so 1 is taken off.
    const __m256i mean = _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), one));
    const __m256i avg = _mm256_sub_epi8(x, mean);
    const __m256i lo = paeth16_avx2(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                    _mm256_unpacklo_epi8(c, zero));
    const __m256i hi = paeth16_avx2(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                    _mm256_unpackhi_epi8(c, zero));
    const __m256i pae = _mm256_sub_epi8(x, _mm256_packus_epi16(lo, hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[0] + i), up);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[1] + i), sub);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[2] + i), avg);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[3] + i), pae);
    s_up = _mm256_add_epi64(s_up, weights_avx2(up));
    s_sub = _mm256_add_epi64(s_sub, weights_avx2(sub));
    s_avg = _mm256_add_epi64(s_avg, weights_avx2(avg));
    s_pae = _mm256_add_epi64(s_pae, weights_avx2(pae));
  }
  sums[0] += total_avx2(s_up);
  sums[1] += total_avx2(s_sub);
  sums[2] += total_avx2(s_avg);
  sums[3] += total_avx2(s_pae);
  return i;
}

// The processor is asked once; later rows reuse the answer.
bool has_avx2() {
  static const bool answer = __builtin_cpu_supports("avx2");
  return answer;
}
#endif

}  // namespace

// Leaves the chosen filter's bytes in out and returns its type. The row above must have length
// bytes, all zero for the first row, and scratch must hold 3 × length, one part for each candidate
// other than Up.
PngFilter choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t length, uint8_t* out,
                            uint8_t* scratch) {
  uint8_t* const candidates[4] = {out, scratch, scratch + length, scratch + 2 * length};
  uint64_t sums[4] = {0, 0, 0, 0};
  // A 60-byte row with both vector loops goes 0..4 plain, 4..36 with AVX2, 36..52 with SSE2 and
  // 52..60 plain.
  size_t done = std::min<size_t>(4, length);
  filter_span(row, previous, 0, done, candidates, sums);
#if defined(VMQ_FILTER_AVX2)
  if (done == 4 && has_avx2()) done = filter_vectors_avx2(row, previous, length, candidates, sums);
#endif
#if defined(__SSE2__)
  if (done >= 4) done = filter_vectors(row, previous, done, length, candidates, sums);
#endif
  filter_span(row, previous, done, length, candidates, sums);
  // The same order as candidates and sums, which filter_span and the vector loops fill by index.
  constexpr PngFilter order[] = {PngFilter::Up, PngFilter::Sub, PngFilter::Average, PngFilter::Paeth};
  int best = 0;
  for (int k = 0; k < 4; ++k) {
    // The first zero sum wins at once, so an unchanged row gets Up, as the encoder's shortcut for
    // repeated rows expects. Otherwise <= hands ties to the later filter: sums 40, 30, 30, 50 give
    // Average.
    if (sums[k] == 0) {
      best = k;
      break;
    }
    if (sums[k] <= sums[best]) best = k;
  }
  // Up was written straight into out, so only the other candidates need copying.
  if (best != 0) std::memcpy(out, candidates[best], length);
  return order[best];
}

}  // namespace vmq::raster

#include "raster/deflate/huffman_lengths.h"

#include <algorithm>
#include <array>

namespace vmq::raster {

namespace {

constexpr size_t kMaxSymbols = 288;
constexpr unsigned kMaxBits = 15;

// Optimal code lengths in place (the method of Moffat and Katajainen): `a`
// holds n >= 2 frequencies in ascending order and ends up holding the
// length of each, longest first.
void minimum_redundancy(uint32_t* a, int n) {
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = uint32_t(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = uint32_t(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int available = 1, used = 0, depth = 0;
  root = n - 2;
  int next = n - 1;
  while (available > 0) {
    while (root >= 0 && int(a[root]) == depth) {
      ++used;
      --root;
    }
    while (available > used) {
      a[next--] = uint32_t(depth);
      --available;
    }
    available = 2 * used;
    ++depth;
    used = 0;
  }
}

}  // namespace

void huffman_lengths(const uint32_t* frequencies, size_t count, unsigned max_bits, uint8_t* lengths) {
  std::fill(lengths, lengths + count, uint8_t(0));
  // (frequency, symbol) pairs of the used symbols, borrowing unused ones
  // (frequency 0 sorts them first) until there are two.
  std::array<uint64_t, kMaxSymbols> order;
  int n = 0;
  for (size_t s = 0; s < count; ++s) {
    if (frequencies[s] != 0) order[size_t(n++)] = (uint64_t(frequencies[s]) << 16) | s;
  }
  for (size_t s = 0; n < 2 && s < count; ++s) {
    if (frequencies[s] == 0) order[size_t(n++)] = s;
  }
  if (n < 2) {
    if (n == 1) lengths[order[0] & 0xffff] = 1;
    return;
  }
  std::sort(order.begin(), order.begin() + n);
  std::array<uint32_t, kMaxSymbols> a;
  for (int i = 0; i < n; ++i) a[size_t(i)] = uint32_t(order[size_t(i)] >> 16);
  minimum_redundancy(a.data(), n);

  // Lengths over the limit are cut to it, which oversubscribes the code;
  // each round drops one leaf from the deepest level and splits one leaf of
  // the deepest shallower level in two, lowering the Kraft sum by one unit
  // of the deepest level, until the code is exactly complete again.
  std::array<uint32_t, kMaxBits + 1> at_length{};
  for (int i = 0; i < n; ++i) ++at_length[std::min<uint32_t>(a[size_t(i)], max_bits)];
  uint64_t kraft = 0;
  for (unsigned l = 1; l <= max_bits; ++l) kraft += uint64_t(at_length[l]) << (max_bits - l);
  while (kraft > (uint64_t(1) << max_bits)) {
    --at_length[max_bits];
    for (unsigned l = max_bits - 1; l > 0; --l) {
      if (at_length[l] != 0) {
        --at_length[l];
        at_length[l + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The rarest symbols (first in `order`) take the longest codes.
  int i = 0;
  for (unsigned l = max_bits; l > 0; --l) {
    for (uint32_t k = 0; k < at_length[l]; ++k) lengths[order[size_t(i++)] & 0xffff] = uint8_t(l);
  }
}

void huffman_codes(const uint8_t* lengths, size_t count, uint16_t* codes) {
  std::array<uint32_t, kMaxBits + 2> at_length{}, next{};
  for (size_t s = 0; s < count; ++s) ++at_length[lengths[s]];
  at_length[0] = 0;
  uint32_t code = 0;
  for (unsigned l = 1; l <= kMaxBits; ++l) {
    code = (code + at_length[l - 1]) << 1;
    next[l] = code;
  }
  for (size_t s = 0; s < count; ++s) {
    const unsigned l = lengths[s];
    if (l == 0) {
      codes[s] = 0;
      continue;
    }
    uint32_t c = next[l]++, reversed = 0;
    for (unsigned b = 0; b < l; ++b) reversed |= ((c >> b) & 1u) << (l - 1 - b);
    codes[s] = uint16_t(reversed);
  }
}

}  // namespace vmq::raster

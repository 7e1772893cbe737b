// Length-limited Huffman code lengths and the canonical codes of deflate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::raster {

// Code lengths of at most `max_bits` for the `count` frequencies, 0 for an
// unused symbol. The code is always complete: when fewer than two symbols
// are used, the lowest unused ones are given a length too, as inflate refuses
// an incomplete code. Equal frequencies are ordered by symbol, so the answer
// depends on the frequencies alone.
void huffman_lengths(const uint32_t* frequencies, size_t count, unsigned max_bits, uint8_t* lengths);

// The canonical codes of deflate for the lengths, each bit-reversed so that
// it can be written least significant bit first.
void huffman_codes(const uint8_t* lengths, size_t count, uint16_t* codes);

}  // namespace vmq::raster

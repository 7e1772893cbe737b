#include "raster/deflate/deflate_block.h"

#include <algorithm>
#include <array>

#include "raster/deflate/huffman_lengths.h"

namespace vmq::raster {

namespace {

constexpr unsigned kLitLenSymbols = 286;
constexpr unsigned kDistanceSymbols = 30;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kMaxLengthCodeBits = 7;
// The order in which the lengths of the code-length code are sent.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr uint8_t kCodeLengthExtra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// The codes a block is written with.
struct Codes {
  uint8_t litlen_bits[kLitLenSymbols];
  uint16_t litlen[kLitLenSymbols];
  uint8_t distance_bits[kDistanceSymbols];
  uint16_t distance[kDistanceSymbols];
};

// The fixed codes, built once.
const Codes& fixed_codes() {
  static const Codes codes = [] {
    Codes c{};
    // The fixed code has 288 and 32 symbols; the ones past 285 and 29 are never
    // sent but take part in the canonical numbering.
    uint8_t bits[288];
    uint16_t litlen[288];
    for (unsigned s = 0; s < 288; ++s) bits[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    huffman_codes(bits, 288, litlen);
    std::copy(bits, bits + kLitLenSymbols, c.litlen_bits);
    std::copy(litlen, litlen + kLitLenSymbols, c.litlen);
    std::fill(c.distance_bits, c.distance_bits + kDistanceSymbols, uint8_t(5));
    huffman_codes(c.distance_bits, kDistanceSymbols, c.distance);
    return c;
  }();
  return codes;
}

// The code lengths of a dynamic block, run-length coded: each entry holds the
// symbol (0..18) in its low 5 bits and the repeat's extra bits above.
struct LengthRuns {
  std::array<uint16_t, kLitLenSymbols + kDistanceSymbols> items;
  size_t size = 0;
  uint32_t frequencies[19] = {};

  void add(unsigned symbol, unsigned extra = 0) {
    items[size++] = uint16_t(symbol | (extra << 5));
    ++frequencies[symbol];
  }
};

LengthRuns run_length_code(const uint8_t* lengths, size_t count) {
  LengthRuns runs;
  for (size_t i = 0; i < count;) {
    const uint8_t value = lengths[i];
    size_t run = 1;
    while (i + run < count && lengths[i + run] == value) ++run;
    i += run;
    if (value == 0) {
      for (; run >= 11; run -= std::min<size_t>(run, 138)) runs.add(18, unsigned(std::min<size_t>(run, 138) - 11));
      if (run >= 3) {
        runs.add(17, unsigned(run - 3));
        run = 0;
      }
    } else {
      runs.add(value);
      --run;
      for (; run >= 3; run -= std::min<size_t>(run, 6)) runs.add(16, unsigned(std::min<size_t>(run, 6) - 3));
    }
    for (; run > 0; --run) runs.add(value);
  }
  return runs;
}

// A dynamic block's codes and the header that describes them.
struct DynamicHeader {
  Codes codes;
  unsigned litlen_count = 257, distance_count = 1, length_code_count = 4;
  LengthRuns runs;
  uint8_t length_code_bits[19];
  uint16_t length_code[19];
  uint64_t header_bits = 0;
};

void build_dynamic(const uint32_t* litlen_frequencies, const uint32_t* distance_frequencies, DynamicHeader& h) {
  huffman_lengths(litlen_frequencies, kLitLenSymbols, kMaxCodeBits, h.codes.litlen_bits);
  huffman_lengths(distance_frequencies, kDistanceSymbols, kMaxCodeBits, h.codes.distance_bits);
  huffman_codes(h.codes.litlen_bits, kLitLenSymbols, h.codes.litlen);
  huffman_codes(h.codes.distance_bits, kDistanceSymbols, h.codes.distance);
  h.litlen_count = kLitLenSymbols;
  while (h.litlen_count > 257 && h.codes.litlen_bits[h.litlen_count - 1] == 0) --h.litlen_count;
  h.distance_count = kDistanceSymbols;
  while (h.distance_count > 1 && h.codes.distance_bits[h.distance_count - 1] == 0) --h.distance_count;

  uint8_t all[kLitLenSymbols + kDistanceSymbols];
  std::copy(h.codes.litlen_bits, h.codes.litlen_bits + h.litlen_count, all);
  std::copy(h.codes.distance_bits, h.codes.distance_bits + h.distance_count, all + h.litlen_count);
  h.runs = run_length_code(all, h.litlen_count + h.distance_count);
  huffman_lengths(h.runs.frequencies, 19, kMaxLengthCodeBits, h.length_code_bits);
  huffman_codes(h.length_code_bits, 19, h.length_code);
  h.length_code_count = 19;
  while (h.length_code_count > 4 && h.length_code_bits[kCodeLengthOrder[h.length_code_count - 1]] == 0) {
    --h.length_code_count;
  }
  h.header_bits = 5 + 5 + 4 + 3 * uint64_t(h.length_code_count);
  for (unsigned s = 0; s < 19; ++s) {
    h.header_bits += uint64_t(h.runs.frequencies[s]) * (h.length_code_bits[s] + kCodeLengthExtra[s]);
  }
}

void write_dynamic_header(const DynamicHeader& h, BitWriter& out) {
  out.put(h.litlen_count - 257, 5);
  out.put(h.distance_count - 1, 5);
  out.put(h.length_code_count - 4, 4);
  out.flush();
  for (unsigned i = 0; i < h.length_code_count; ++i) {
    out.put(h.length_code_bits[kCodeLengthOrder[i]], 3);
    out.flush();
  }
  for (size_t i = 0; i < h.runs.size; ++i) {
    const unsigned symbol = h.runs.items[i] & 31u;
    out.put(h.length_code[symbol], h.length_code_bits[symbol]);
    out.put(h.runs.items[i] >> 5, kCodeLengthExtra[symbol]);
    out.flush();
  }
}

// Bits the symbols take under the codes, extra bits included.
uint64_t symbol_bits(const uint32_t* litlen_frequencies, const uint32_t* distance_frequencies, const Codes& c) {
  uint64_t bits = 0;
  for (unsigned s = 0; s < kLitLenSymbols; ++s) {
    const unsigned extra = s > kEndOfBlock ? kLengthExtra[s - 257] : 0;
    bits += uint64_t(litlen_frequencies[s]) * (c.litlen_bits[s] + extra);
  }
  for (unsigned s = 0; s < kDistanceSymbols; ++s) {
    bits += uint64_t(distance_frequencies[s]) * (c.distance_bits[s] + kDistanceExtra[s]);
  }
  return bits;
}

void write_symbols(const uint32_t* items, size_t count, const Codes& c, BitWriter& out) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t item = items[i];
    if ((item & 0x80000000u) == 0) {
      out.put(c.litlen[item], c.litlen_bits[item]);
    } else {
      const uint32_t length = (item >> 16) & 0xff, distance = item & 0xffff;
      const unsigned lcode = kLengthCode[length], dcode = distance_code(distance);
      out.put(c.litlen[257 + lcode], c.litlen_bits[257 + lcode]);
      out.put(length + 3 - kLengthBase[lcode], kLengthExtra[lcode]);
      out.put(c.distance[dcode], c.distance_bits[dcode]);
      out.put(distance + 1 - kDistanceBase[dcode], kDistanceExtra[dcode]);
    }
    out.flush();
  }
  out.put(c.litlen[kEndOfBlock], c.litlen_bits[kEndOfBlock]);
  out.flush();
}

// Stored blocks of at most 65,535 bytes each.
void write_stored(const uint8_t* raw, size_t length, bool final, BitWriter& out) {
  do {
    const size_t part = std::min<size_t>(length, 65535);
    length -= part;
    out.put((final && length == 0) ? 1 : 0, 3);
    out.align();
    out.put(part | ((part ^ 0xffffu) << 16), 32);
    out.flush();
    out.put_bytes(raw, part);
    raw += part;
  } while (length > 0);
}

}  // namespace

BlockSymbols::BlockSymbols(size_t capacity) : items_(capacity) {}

void BlockSymbols::clear() {
  size_ = 0;
  std::fill(std::begin(litlen_), std::end(litlen_), 0u);
  std::fill(std::begin(distance_), std::end(distance_), 0u);
}

void BlockSymbols::write(const uint8_t* raw, size_t raw_length, bool final, BitWriter& out) {
  litlen_[kEndOfBlock] = 1;
  DynamicHeader dynamic;
  build_dynamic(litlen_, distance_, dynamic);
  const uint64_t dynamic_bits = 3 + dynamic.header_bits + symbol_bits(litlen_, distance_, dynamic.codes);
  const uint64_t fixed_bits = 3 + symbol_bits(litlen_, distance_, fixed_codes());
  const uint64_t parts = std::max<uint64_t>(1, (raw_length + 65534) / 65535);
  const uint64_t stored_bits = parts * (3 + 7 + 32) + 8 * uint64_t(raw_length);

  out.reserve(size_t(std::min(std::min(dynamic_bits, fixed_bits), stored_bits) / 8) + 64);
  if (stored_bits < dynamic_bits && stored_bits < fixed_bits) {
    write_stored(raw, raw_length, final, out);
  } else if (fixed_bits <= dynamic_bits) {
    out.put(final ? 3 : 2, 3);  // BFINAL, then type 01 least significant bit first
    write_symbols(items_.data(), size_, fixed_codes(), out);
  } else {
    out.put(final ? 5 : 4, 3);  // type 10
    write_dynamic_header(dynamic, out);
    write_symbols(items_.data(), size_, dynamic.codes, out);
  }
  clear();
}

}  // namespace vmq::raster

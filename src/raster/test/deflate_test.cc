// The deflate encoder against zlib's inflate: every stream decodes to the
// exact input, whatever its shape, and the bytes do not depend on how the
// input was split into writes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raster/deflate/adler32.h"
#include "raster/deflate/huffman_lengths.h"
#include "raster/deflate/zlib_stream.h"

namespace vmq::raster {
namespace {

std::vector<uint8_t> deflate_in_pieces(const std::vector<uint8_t>& input, size_t piece) {
  std::vector<uint8_t> out;
  ZlibStream stream(out);
  for (size_t at = 0; at < input.size(); at += piece) {
    stream.write(input.data() + at, std::min(piece, input.size() - at));
  }
  stream.finish();
  return out;
}

// Inflates with zlib, which also checks the Adler-32 and that the stream
// ends where the bytes do.
std::vector<uint8_t> inflate_exactly(const std::vector<uint8_t>& stream, size_t expected) {
  std::vector<uint8_t> out(expected + 1);
  z_stream z{};
  EXPECT_EQ(Z_OK, inflateInit(&z));
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH)) << (z.msg ? z.msg : "");
  EXPECT_EQ(z.avail_in, 0u);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

struct Rng {
  uint32_t state;
  uint8_t next() {
    state = state * 1103515245u + 12345u;
    return uint8_t(state >> 23);
  }
  std::vector<uint8_t> bytes(size_t n) {
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = next();
    return out;
  }
};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Filtered rows as a slide gives them: a filter byte, then mostly zeros
// with a few edges repeating one pixel and one row back.
std::vector<uint8_t> slide_like_rows(uint32_t width, uint32_t height) {
  Rng rng{5};
  const size_t row = size_t(width) * 4 + 1;
  std::vector<uint8_t> out(row * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* r = &out[y * row];
    r[0] = uint8_t(1 + y % 4);
    if (y % 7 == 0) {
      for (size_t i = 1; i + 8 < row; i += 97) std::memset(r + i, rng.next(), 4 + rng.next() % 5);
    }
    if (y % 11 == 3) std::memcpy(r + 1, r + 1 - row, row - 1);
    for (uint32_t x = 20; x < 40 && x < width; ++x) r[1 + 4 * x] = uint8_t(x * 3);
  }
  return out;
}

TEST(Deflate, EveryInputInflatesToItself) {
  Rng rng{1};
  const std::vector<uint8_t> noise = rng.bytes(1 << 15);
  struct Case {
    std::string name;
    std::vector<uint8_t> input;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {42}},
      {"three bytes, shorter than a match", {7, 7, 7}},
      {"1x1 canvas row", {4, 255, 0, 0, 0}},
      {"all zero", std::vector<uint8_t>(1 << 20, 0)},
      {"random, incompressible", rng.bytes(300000)},
      {"run longer than 258", concat({{1, 2}, std::vector<uint8_t>(1000, 'a'), std::vector<uint8_t>(259, 'b'), {3}})},
      {"repeat at the window edge", concat({noise, noise, {9}, noise})},
      {"repeat one byte past the window", concat({noise, {1}, noise})},
      // The encoder takes in 256 KiB after 32 KiB of history at a time and
      // ends a block after 32,768 symbols.
      {"a window boundary inside a run", concat({rng.bytes(294900), std::vector<uint8_t>(600, 0), rng.bytes(65000),
                                                 std::vector<uint8_t>(300000, 3)})},
      {"exactly one window", rng.bytes(294912)},
      {"window and block exactly", std::vector<uint8_t>(294912 + 262144, 200)},
      {"blocks ending on symbol counts inside matches", [] {
         std::vector<uint8_t> v;
         Rng r{11};
         for (int i = 0; i < 200000; ++i) {
           const uint8_t b = r.next();
           v.insert(v.end(), {b, b, b, b, b});
         }
         return v;
       }()},
      {"pixels repeating 4 bytes back", [] {
         std::vector<uint8_t> v;
         for (int i = 0; i < 50000; ++i) v.insert(v.end(), {10, 20, 30, 255});
         return v;
       }()},
      {"slide-like filtered rows", slide_like_rows(1280, 200)},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> stream = deflate_in_pieces(c.input, 1 << 20);
    ASSERT_GE(stream.size(), 6u) << c.name;
    EXPECT_EQ(stream[0], 0x78) << c.name;
    EXPECT_EQ(stream[1], 0x01) << c.name;
    EXPECT_EQ(inflate_exactly(stream, c.input.size()), c.input) << c.name;
    // No expansion beyond the stored blocks' few bytes each.
    EXPECT_LE(stream.size(), c.input.size() + 6 + 5 * (c.input.size() / 32768 + 1)) << c.name;
    // Split into writes of odd sizes, the same bytes.
    for (size_t piece : {size_t(1), size_t(4097), size_t(65537)}) {
      if (c.input.size() > 400000 && piece == 1) continue;
      EXPECT_EQ(deflate_in_pieces(c.input, piece), stream) << c.name << " in pieces of " << piece;
    }
  }
}

TEST(Deflate, CompressesRunsAndRowsWell) {
  EXPECT_LT(deflate_in_pieces(std::vector<uint8_t>(1 << 20, 0), 1 << 20).size(), 2000u);
  const std::vector<uint8_t> rows = slide_like_rows(1280, 200);
  const std::vector<uint8_t> ours = deflate_in_pieces(rows, rows.size());
  std::vector<uint8_t> zlib_out(compressBound(uLong(rows.size())));
  uLongf size = zlib_out.size();
  ASSERT_EQ(Z_OK, compress2(zlib_out.data(), &size, rows.data(), uLong(rows.size()), 1));
  EXPECT_LE(ours.size(), size_t(size) * 13 / 10) << "zlib level 1: " << size;
}

// Against zlib's own, at lengths around the 16-byte steps and the run
// after which the sums are reduced, from all-0xff bytes (the largest sums)
// and noise, and continued from a checksum already started.
TEST(Deflate, Adler32MatchesZlib) {
  Rng rng{9};
  const std::vector<uint8_t> noise = rng.bytes(200000), full(200000, 0xff);
  for (const auto* bytes : {&noise, &full}) {
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 5551u, 5552u, 5553u, 5568u, 11104u, 65536u, 200000u}) {
      const uint32_t want = uint32_t(adler32_z(1, bytes->data(), length));
      EXPECT_EQ(adler32_update(1, bytes->data(), length), want) << length;
      const size_t half = length / 3;
      EXPECT_EQ(adler32_update(adler32_update(1, bytes->data(), half), bytes->data() + half, length - half), want)
          << length;
    }
  }
}

// Random frequency tables, skewed so that the unlimited code would be far
// deeper than the limit: the code stays complete and within the limit.
TEST(Deflate, HuffmanLengthsAreCompleteAndLimited) {
  Rng rng{3};
  for (int round = 0; round < 400; ++round) {
    const size_t count = round % 3 == 0 ? 19 : round % 3 == 1 ? 30 : 286;
    const unsigned max_bits = count == 19 ? 7 : 15;
    std::vector<uint32_t> freq(count, 0);
    const int used = round % 5 == 0 ? round % 3 : int(count);
    for (int i = 0; i < used; ++i) {
      const uint32_t shift = rng.next() % 24;
      freq[rng.next() % count] = rng.next() % 4 == 0 ? 0 : (1u << shift) + rng.next();
    }
    std::vector<uint8_t> lengths(count);
    huffman_lengths(freq.data(), count, max_bits, lengths.data());
    uint64_t kraft = 0;
    int coded = 0;
    for (size_t s = 0; s < count; ++s) {
      ASSERT_LE(lengths[s], max_bits);
      if (freq[s] != 0) ASSERT_GT(lengths[s], 0) << "symbol " << s;
      if (lengths[s] != 0) {
        kraft += uint64_t(1) << (max_bits - lengths[s]);
        ++coded;
      }
    }
    EXPECT_GE(coded, 2);
    EXPECT_EQ(kraft, uint64_t(1) << max_bits) << "round " << round;
  }
}

}  // namespace
}  // namespace vmq::raster

/*
 * Encodes small RGBA images and takes the resulting PNG apart again to see that the pixels
 * survive. The usual path is encode_rgba, then chunks_of for the chunk structure and CRCs,
 * inflate_all for the zlib stream, and unfilter, which yields both the pixels and the filter
 * number of each row. Filter choice is also tested on its own, by comparing choose_png_filter with
 * a scalar version over many row lengths and contents. Random-looking input comes from fixed
 * seeds, so a failure repeats exactly.
 */
#include "raster/png/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vmq::raster {
namespace {

// One PNG chunk without its length and CRC fields; type holds the four raw letters, such as
// "IDAT".
struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// PNG stores its integers most significant byte first, whatever the host order. The caller must
// have four readable bytes at p.
uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Splits a PNG into its chunks, checking every CRC.
std::vector<Chunk> chunks_of(const std::vector<uint8_t>& png) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_GE(png.size(), 8u);
  EXPECT_EQ(0, std::memcmp(png.data(), sig, 8));
  std::vector<Chunk> out;
  size_t at = 8;
  // A chunk costs 12 bytes beyond its data: length, type and CRC at 4 bytes each. The comparison
  // includes equality so that an empty IEND, exactly 12 bytes long, is still read.
  while (at + 12 <= png.size()) {
    uint32_t length = be32(&png[at]);
    Chunk chunk{std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the 4 extra bytes.
    uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], length + 4));
    EXPECT_EQ(crc, be32(&png[at + 8 + length])) << chunk.type;
    out.push_back(std::move(chunk));
    at += 12 + length;
  }
  // Stray bytes after the last chunk would leave at short of the end.
  EXPECT_EQ(at, png.size());
  return out;
}

// The expected size must be exact: a longer stream makes uncompress fail for lack of room, and a
// shorter one shows up in the size it writes back.
std::vector<uint8_t> inflate_all(const std::vector<uint8_t>& data, size_t expected) {
  std::vector<uint8_t> out(expected);
  uLongf size = expected;
  EXPECT_EQ(Z_OK, uncompress(out.data(), &size, data.data(), data.size()));
  EXPECT_EQ(size, expected);
  return out;
}

std::vector<uint8_t> encode_rgba(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h) {
  auto png = encode_png({pixels.data(), size_t(w) * 4, w, h, PixelLayout::Rgba});
  EXPECT_TRUE(png.ok());
  return png.ok() ? *png : std::vector<uint8_t>{};
}

// Undoes the row filters of decoded IDAT data; returns the filter bytes too.
std::vector<uint8_t> unfilter(const std::vector<uint8_t>& raw, uint32_t w, uint32_t h, std::vector<int>& filters) {
  size_t row = size_t(w) * 4;
  // The row above the first one counts as all zeros, so prev starts that way.
  std::vector<uint8_t> out(row * h), prev(row, 0);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = &raw[y * (row + 1)];
    filters.push_back(in[0]);
    uint8_t* cur = &out[y * row];
    for (size_t i = 0; i < row; ++i) {
      // Here a is the same channel one pixel (4 bytes) to the left, b the byte above and c the one
      // above a. They are ints so that a + b cannot wrap: 200 and 100 average to 150, not 22.
      // Filter 0 leaves pred at 0.
      int a = i >= 4 ? cur[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0, pred = 0;
      switch (in[0]) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Paeth takes the neighbour closest to a + b - c, with ties going to a, then b. For
          // a=10, b=20, c=10 the estimate is 20, so b is taken.
          pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
      }
      // Filtered bytes are differences modulo 256, so the sum has to wrap: 250 + 10 gives 4.
      cur[i] = static_cast<uint8_t>(in[1 + i] + pred);
    }
    std::memcpy(prev.data(), cur, row);
  }
  return out;
}

TEST(PngEncoder, WritesExactlyThreeChunksWithFixedHeader) {
  std::vector<uint8_t> white(3 * 2 * 4, 255);
  auto chunks = chunks_of(encode_rgba(white, 3, 2));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  const auto& h = chunks[0].data;
  ASSERT_EQ(h.size(), 13u);
  EXPECT_EQ(be32(&h[0]), 3u);
  EXPECT_EQ(be32(&h[4]), 2u);
  // After width and height come bit depth 8, colour type 6 (RGBA), then zeros for compression,
  // filter method and no interlacing.
  EXPECT_EQ(std::vector<uint8_t>(h.begin() + 8, h.end()), (std::vector<uint8_t>{8, 6, 0, 0, 0}));
  // 0x78 0x01 is a zlib header for deflate with a 32 KiB window and the lowest compression level
  // mark.
  EXPECT_EQ(chunks[1].data[0], 0x78);
  EXPECT_EQ(chunks[1].data[1], 0x01);
}

TEST(PngEncoder, WhiteRowsTakePaethThenUp) {
  uint32_t w = 16, h = 4;
  std::vector<uint8_t> white(size_t(w) * h * 4, 255);
  auto chunks = chunks_of(encode_rgba(white, w, h));
  std::vector<int> filters;
  auto pixels = unfilter(inflate_all(chunks[1].data, h * (w * 4 + 1)), w, h, filters);
  // In row 0 each byte 255 counts as 1, so Up costs 64, while Sub and Paeth each leave just the
  // first pixel at cost 4; the tie goes to Paeth (4). Later rows equal the one above, so Up (2)
  // costs nothing.
  EXPECT_EQ(filters, (std::vector<int>{4, 2, 2, 2}));
  EXPECT_EQ(pixels, white);
}

TEST(PngEncoder, RepeatedRowsFilterAsUpAndKeepTheRowAbove) {
  // Rows a, a, a, b, b, c: the repeats are Up rows of zeros, and the rows
  // after them are still filtered against the row really above.
  uint32_t w = 23, h = 6;
  std::vector<uint8_t> px(size_t(w) * h * 4);
  uint32_t seed = 7;
  // Entry y names the row that y repeats, or y itself for fresh noise. It must not point forward,
  // because the copy reads bytes that are already filled.
  const int source_row[6] = {0, 0, 0, 3, 3, 5};
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t i = 0; i < w * 4; ++i) {
      seed = seed * 1103515245u + 12345u;
      const size_t at = size_t(y) * w * 4 + i;
      // Alpha stays 255 because the encoder divides colour by alpha; only opaque pixels are sure
      // to come back unchanged.
      px[at] = i % 4 == 3 ? 255 : uint8_t(seed >> 24);
      if (source_row[y] != int(y)) px[at] = px[size_t(source_row[y]) * w * 4 + i];
    }
  }
  auto chunks = chunks_of(encode_rgba(px, w, h));
  std::vector<int> filters;
  EXPECT_EQ(unfilter(inflate_all(chunks[1].data, h * (w * 4 + 1)), w, h, filters), px);
  EXPECT_EQ(filters[1], 2);
  EXPECT_EQ(filters[2], 2);
  EXPECT_EQ(filters[4], 2);
}

// Input is premultiplied and the PNG holds straight alpha, so each channel becomes c * 255 /
// alpha, rounded: 64 at alpha 128 is 127.5 and gives 128. Alpha 0 must give zeros rather than a
// division by zero.
TEST(PngEncoder, StraightensPremultipliedPixels) {
  struct Case {
    uint8_t in[4];
    uint8_t out[4];
  } cases[] = {
      {{128, 64, 0, 128}, {255, 128, 0, 128}},
      {{1, 0, 0, 2}, {128, 0, 0, 2}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{10, 20, 30, 255}, {10, 20, 30, 255}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> px(c.in, c.in + 4);
    auto chunks = chunks_of(encode_rgba(px, 1, 1));
    std::vector<int> filters;
    auto pixels = unfilter(inflate_all(chunks[1].data, 5), 1, 1, filters);
    EXPECT_EQ(pixels, std::vector<uint8_t>(c.out, c.out + 4)) << int(c.in[0]) << "," << int(c.in[3]);
  }
}

TEST(PngEncoder, ReadsCairoWordsInTheirByteOrder) {
  // One opaque orange pixel as Cairo stores it: A<<24 | R<<16 | G<<8 | B.
  uint32_t word = 0xffff8000u;
  std::vector<uint8_t> px(4);
  // Copying the word keeps the host's byte order, as Cairo's own buffers do; on a little-endian
  // machine px holds 00 80 ff ff.
  std::memcpy(px.data(), &word, 4);
  auto png = encode_png({px.data(), 4, 1, 1, PixelLayout::CairoArgb32});
  ASSERT_TRUE(png.ok());
  auto chunks = chunks_of(*png);
  std::vector<int> filters;
  EXPECT_EQ(unfilter(inflate_all(chunks[1].data, 5), 1, 1, filters), (std::vector<uint8_t>{255, 128, 0, 255}));
}

TEST(PngEncoder, FilterTiesGoToTheLaterCandidate) {
  // An all-zero row above and below: Up is zero at once.
  std::vector<uint8_t> zero(8, 0), out(8), scratch(24);
  EXPECT_EQ(choose_png_filter(zero.data(), zero.data(), 8, out.data(), scratch.data()), PngFilter::Up);
  // Row 0 of a uniform row: Sub and Paeth both leave one pixel; Paeth wins the tie.
  std::vector<uint8_t> row = {9, 9, 9, 9, 9, 9, 9, 9};
  // The costs are Up 72, Sub 36, Average 56 and Paeth 36. Average is 36 for the first pixel plus 4
  // * (9 - 4) for the second.
  EXPECT_EQ(choose_png_filter(row.data(), zero.data(), 8, out.data(), scratch.data()), PngFilter::Paeth);
}

// The filter choice written the plain way, byte by byte, as the reference
// for the encoder's vector code.
PngFilter reference_filter(const std::vector<uint8_t>& row, const std::vector<uint8_t>& prev,
                           std::vector<uint8_t>& out) {
  const size_t n = row.size();
  std::vector<uint8_t> cand[4];
  uint64_t sums[4] = {0, 0, 0, 0};
  for (auto& c : cand) c.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= 4 ? row[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    cand[0][i] = uint8_t(row[i] - b);
    cand[1][i] = uint8_t(row[i] - a);
    cand[2][i] = uint8_t(row[i] - ((a + b) / 2));
    cand[3][i] = uint8_t(row[i] - predictor);
    // Reading the byte as signed makes 255 cost 1 and 0x80 cost 128. Widening to int comes first,
    // since 128 does not fit in int8_t.
    for (int k = 0; k < 4; ++k) sums[k] += uint64_t(std::abs(int(int8_t(cand[k][i]))));
  }
  const PngFilter order[] = {PngFilter::Up, PngFilter::Sub, PngFilter::Average, PngFilter::Paeth};
  int best = 0;
  for (int k = 0; k < 4; ++k) {
    // A zero sum ends the search, so the first perfect candidate wins; among nonzero sums the <=
    // below lets the later one win.
    if (sums[k] == 0) {
      best = k;
      break;
    }
    if (sums[k] <= sums[best]) best = k;
  }
  out = cand[best];
  return order[best];
}

TEST(PngEncoder, FilterChoiceMatchesThePlainReference) {
  // Rows of many lengths (around the 16-byte steps) and kinds: noise, flat
  // runs, ramps, and values at the signed-byte edges (0x7f, 0x80, 0x81).
  uint32_t seed = 99;
  // The seed is captured by reference and runs on through all cases, so adding or reordering a
  // length or kind changes the noise in those after it.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 23);
  };
  // Four pixels fill one 16-byte step, so 3, 4 and 5 give 12, 16 and 20 bytes: below, at and past
  // it.
  for (size_t pixels : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 33u, 64u, 257u}) {
    const size_t n = pixels * 4;
    for (int kind = 0; kind < 5; ++kind) {
      std::vector<uint8_t> row(n), prev(n);
      for (size_t i = 0; i < n; ++i) {
        switch (kind) {
          case 0: row[i] = next(), prev[i] = next(); break;
          // Identical rows make Up cost zero and exercise the early stop.
          case 1: row[i] = 200, prev[i] = 200; break;
          case 2: row[i] = uint8_t(i * 3), prev[i] = uint8_t(i * 5 + 1); break;
          case 3: row[i] = uint8_t(0x80 + (i % 3)), prev[i] = uint8_t(i % 2 ? 0xff : 0x01); break;
          default: row[i] = i % 16 < 8 ? next() : 7, prev[i] = i % 12 < 4 ? 250 : next(); break;
        }
      }
      std::vector<uint8_t> expected, out(n), scratch(3 * n);
      const PngFilter want = reference_filter(row, prev, expected);
      EXPECT_EQ(choose_png_filter(row.data(), prev.data(), n, out.data(), scratch.data()), want) << n << " " << kind;
      EXPECT_EQ(out, expected) << n << " " << kind;
    }
  }
}

TEST(PngEncoder, SameCanvasSameBytesAndOddSizesRoundTrip) {
  // A 37-pixel row is 148 bytes, nine 16-byte steps and 4 bytes over.
  uint32_t w = 37, h = 11;
  std::vector<uint8_t> px(size_t(w) * h * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1103515245u + 12345u;
    px[i + 3] = 255;
    px[i] = seed >> 24;
    px[i + 1] = seed >> 16;
    px[i + 2] = seed >> 8;
  }
  auto a = encode_rgba(px, w, h), b = encode_rgba(px, w, h);
  EXPECT_EQ(a, b);
  auto chunks = chunks_of(a);
  std::vector<int> filters;
  EXPECT_EQ(unfilter(inflate_all(chunks[1].data, h * (w * 4 + 1)), w, h, filters), px);
  for (int f : filters) EXPECT_NE(f, 0);
}

TEST(PngEncoder, RefusesInconsistentSizes) {
  std::vector<uint8_t> px(4);
  EXPECT_FALSE(encode_png({px.data(), 4, 0, 1, PixelLayout::Rgba}).ok());
  // One RGBA pixel needs a 4-byte row, so a stride of 2 is refused.
  EXPECT_FALSE(encode_png({px.data(), 2, 1, 1, PixelLayout::Rgba}).ok());
}

}  // namespace
}  // namespace vmq::raster

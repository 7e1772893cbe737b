// Block transfers without a bitmap and gradient fills.
#include <gtest/gtest.h>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

struct Vertex {
  int x, y;
  int r, g, b;  // 0..255
};

// EMR_GRADIENTFILL with the given vertices and index list.
std::vector<int64_t> gradient(const std::vector<Vertex>& vertices, const std::vector<int64_t>& indices,
                              int mode, size_t items) {
  // Four bounds values, then the counts and the mode. The item count is passed apart from the
  // index list so that a test can make the two disagree.
  std::vector<int64_t> p = {0, 0, 0, 0, static_cast<int64_t>(vertices.size()), static_cast<int64_t>(items), mode};
  for (const Vertex& v : vertices) {
    p.push_back(v.x);
    p.push_back(v.y);
    // Channels are 16 bits wide with the value in the high byte, red in the low half of the word
    // and green in the high half. Red 255 and green 16 give 0x1000FF00. The 64-bit step is needed
    // because a green of 128 or more would overflow int.
    p.push_back((v.r << 8) | (int64_t{v.g << 8} << 16));
    p.push_back(v.b << 8);
  }
  p.insert(p.end(), indices.begin(), indices.end());
  return p;
}

// EMR_BITBLT to (x, y, w, h) with a raster operation and source sizes.
std::vector<int64_t> bitblt(int x, int y, int w, int h, uint32_t rop, int bitmap_info = 0, int bits = 0) {
  // The 23 fixed parameters of the record: 4 to 7 are the destination, 8 the raster operation, 20
  // and 22 the byte sizes of the bitmap header and bits.
  std::vector<int64_t> p(23, 0);
  p[4] = x, p[5] = y, p[6] = w, p[7] = h, p[8] = rop;
  p[20] = bitmap_info;
  p[22] = bits;
  return p;
}

TEST(EmfGradients, VerticalBlackToWhiteUsesSixtyFourStrips) {
  auto paths = convert(
      EmfBuilder().record(118, gradient({{0, 0, 0, 0, 0}, {100, 100, 255, 255, 255}}, {0, 1}, 1, 1)).finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 64u);
  // A strip takes the colour at its middle: 255 * 0.5 / 64 is about 2 for the first and 255 * 63.5
  // / 64 about 253 (fd) for the last.
  EXPECT_EQ(style_text(paths->front()), "fill=#020202 stroke=none evenOdd");
  EXPECT_EQ(style_text(paths->back()), "fill=#fdfdfd stroke=none evenOdd");
  EXPECT_EQ(commands_text(paths->front().path), "M0,0 L1,0 L1,1 L0,1 Z");
  // Strip 32 starts at 32 / 64 = 0.5 but reaches to the bottom edge, as the first covers the whole
  // box. Later strips paint over earlier ones, so their order in the output matters.
  EXPECT_EQ(commands_text((*paths)[32].path), "M0,0.5 L1,0.5 L1,1 L0,1 Z");
}

TEST(EmfGradients, StripCountFollowsTheLargestChannelStep) {
  auto horizontal = [](Vertex a, Vertex b) {
    return path_count(EmfBuilder().record(118, gradient({a, b}, {0, 1}, 0, 1)).finish());
  };
  // Red moves by 3, green by 2 and blue by 1, so the largest step gives 3 strips. The next line
  // shows that equal colours still give one.
  EXPECT_EQ(horizontal({0, 0, 16, 16, 16}, {50, 50, 19, 14, 17}), 3u);
  EXPECT_EQ(horizontal({0, 0, 16, 16, 16}, {50, 50, 16, 16, 16}), 1u);
  EXPECT_EQ(horizontal({0, 0, 16, 16, 16}, {0, 50, 255, 16, 16}), 0u);  // shared x: nothing drawn
}

TEST(EmfGradients, Triangles) {
  auto triangle = [](const std::vector<Vertex>& v, std::vector<int64_t> indices, size_t items = 1) {
    return convert(EmfBuilder().record(118, gradient(v, indices, 2, items)).finish());
  };
  // Equal colours at all three corners give one path with the triangle's own outline instead of
  // bands.
  auto flat = triangle({{0, 0, 9, 8, 7}, {90, 0, 9, 8, 7}, {0, 90, 9, 8, 7}}, {0, 1, 2});
  ASSERT_TRUE(flat);
  ASSERT_EQ(flat->size(), 1u);
  EXPECT_EQ(commands_text((*flat)[0].path), "M0,0 L0.9,0 L0,0.9 Z");
  EXPECT_EQ(style_text((*flat)[0]), "fill=#090807 stroke=none evenOdd");

  EXPECT_FALSE(triangle({{0, 0, 0, 0, 0}, {50, 50, 9, 9, 9}, {90, 90, 99, 0, 0}}, {0, 1, 2}));  // no area
  EXPECT_FALSE(triangle({{0, 0, 0, 0, 0}, {90, 0, 9, 9, 9}, {0, 90, 99, 0, 0}}, {0, 1, 3}));   // index = count

  // Red rises along x by 200: 64 bands, later ones narrower, from dark to red.
  auto bands = triangle({{0, 0, 0, 0, 0}, {100, 0, 200, 0, 0}, {0, 100, 0, 0, 0}}, {0, 1, 2});
  ASSERT_TRUE(bands);
  ASSERT_EQ(bands->size(), 64u);
  // Bands also take their middle colour: 200 * 0.5 / 64 is about 2, and 200 * 63.5 / 64 about 198
  // (c6).
  EXPECT_EQ((*bands)[0].fill, "#020000");
  EXPECT_EQ((*bands)[63].fill, "#c60000");
}

TEST(EmfGradients, SixtyFourTrianglesOfSixtyFourBandsFillThePathLimit) {
  auto triangles = [](int64_t count) {
    std::vector<int64_t> indices;
    for (int64_t i = 0; i < count; ++i) indices.insert(indices.end(), {0, 1, 2});
    return gradient({{0, 0, 0, 0, 0}, {100, 0, 255, 0, 0}, {0, 100, 0, 0, 0}}, indices, 2, count);
  };
  // 64 triangles of 64 bands make 4096 paths, exactly kMaxMetafilePaths. One more triangle passes
  // the limit, and then the whole picture gives nothing rather than its first 4096 paths.
  EXPECT_EQ(path_count(EmfBuilder().record(118, triangles(64)).finish()), 4096u);
  EXPECT_EQ(path_count(EmfBuilder().record(118, triangles(65)).finish()), 0u);
}

TEST(EmfGradients, MalformedRecordsAreRefused) {
  const Vertex a{0, 0, 0, 0, 0}, b{100, 100, 255, 255, 255};
  std::vector<int64_t> short_indices = gradient({a, b}, {0, 1}, 1, 2);  // two items, one given
  std::vector<int64_t> bad_mode = gradient({a, b}, {0, 1}, 3, 1);
  for (const auto& params : {short_indices, bad_mode}) {
    // The rectangle would leave one path if the bad record were merely skipped, so an empty result
    // shows that the whole metafile is refused.
    EXPECT_FALSE(convert(EmfBuilder().rectangle(0, 0, 1, 1).record(118, params).finish()));
  }
  // Inside a path bracket.
  EXPECT_FALSE(convert(EmfBuilder().record(59).record(118, gradient({a, b}, {0, 1}, 1, 1)).finish()));
}

TEST(EmfBlockTransfers, FillsWithoutBitmap) {
  // This raster operation is WHITENESS, which paints white whatever the brush.
  auto white = convert(EmfBuilder().record(76, bitblt(10, 10, 40, 40, 0x00FF0062)).finish());
  ASSERT_TRUE(white);
  ASSERT_EQ(white->size(), 1u);
  EXPECT_EQ(commands_text((*white)[0].path), "M0.1,0.1 L0.5,0.1 L0.5,0.5 L0.1,0.5 Z");
  EXPECT_EQ(style_text((*white)[0]), "fill=#ffffff stroke=none evenOdd");

  // The rectangle in front tells two outcomes apart: no result means the transfer was refused, one
  // path means it was accepted but drew nothing.
  auto after_rectangle = [](std::vector<int64_t> params) {
    return convert(EmfBuilder().rectangle(0, 0, 10, 10).record(76, params).finish());
  };
  EXPECT_FALSE(after_rectangle(bitblt(0, 0, 10, 10, 0x00CC0020)));           // SRCCOPY
  // The same operation passes above without a bitmap, so the source sizes are what refuse it here.
  EXPECT_FALSE(after_rectangle(bitblt(0, 0, 10, 10, 0x00FF0062, 40, 400)));  // with a bitmap
  EXPECT_EQ(after_rectangle(bitblt(0, 0, 0, 10, 0x00FF0062))->size(), 1u);   // zero width
  EXPECT_EQ(after_rectangle(bitblt(0, 0, 10, 10, 0x00AA0029))->size(), 1u);  // destination kept
  // BLACKNESS needs no brush either; its path is at index 1, after the rectangle.
  auto black = after_rectangle(bitblt(0, 0, 10, 10, 0x00000042));
  ASSERT_TRUE(black);
  EXPECT_EQ((*black)[1].fill, "#000000");

  // Record 37 selects an object, and the high bit marks a stock one: first the null brush, then
  // the light grey one. PATCOPY paints with the current brush, so only the second transfer leaves
  // a path.
  auto null_brush = convert(EmfBuilder()
                                .record(37, {0x80000005})
                                .record(76, bitblt(0, 0, 10, 10, 0x00F00021))
                                .record(37, {0x80000001})
                                .record(76, bitblt(0, 0, 10, 10, 0x00F00021))
                                .finish());
  ASSERT_TRUE(null_brush);
  ASSERT_EQ(null_brush->size(), 1u);
  EXPECT_EQ((*null_brush)[0].fill, "#c0c0c0");
}

}  // namespace
}  // namespace vmq::metafile::testing

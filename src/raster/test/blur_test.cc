/*
 * Pins blur_pixels, which works in place on tightly packed four-byte pixels, to exact values for
 * one lit pixel and to looser rules for other shapes. The last test checks how a shadow's blur and
 * scale become a whole radius.
 */
#include "raster/blur/blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vmq::raster {
namespace {

TEST(Blur, SinglePixelSpreadsOverSevenBySeven) {
  size_t w = 21, h = 21;
  std::vector<uint8_t> px(w * h * 4, 0);
  for (int c = 0; c < 4; ++c) px[(10 * w + 10) * 4 + c] = 255;
  ASSERT_TRUE(blur_pixels(px.data(), w, h, 1));
  auto at = [&](size_t x, size_t y, int c) { return px[(y * w + x) * 4 + c]; };
  // The expected values fit weights 1, 3, 6, 7, 6, 3, 1 over 27 along each axis: 255 × 49 / 729 =
  // 17.1 at the centre, 255 × 42 / 729 = 14.7 beside it.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(at(10, 10, c), 17);
    EXPECT_EQ(at(9, 10, c), 15);
    EXPECT_EQ(at(11, 10, c), 15);
    EXPECT_EQ(at(10, 9, c), 15);
    EXPECT_EQ(at(10, 11, c), 15);
    EXPECT_EQ(at(7, 7, c), 0);
    EXPECT_EQ(at(13, 13, c), 0);
    unsigned sum = 0;
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) {
        if (at(x, y, c) != 0) {
          EXPECT_LE(x >= 7 ? x - 7 : 99, 6u);
          EXPECT_LE(y >= 7 ? y - 7 : 99, 6u);
        }
        sum += at(x, y, c);
      }
    // Rounding each pixel to a byte loses 6 of the 255.
    EXPECT_EQ(sum, 249u);
  }
}

TEST(Blur, RadiusZeroAndUniformBuffersStayAsTheyAre) {
  std::vector<uint8_t> px(5 * 3 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37);
  auto before = px;
  ASSERT_TRUE(blur_pixels(px.data(), 5, 3, 0));
  EXPECT_EQ(px, before);
  for (uint32_t r : {1u, 7u, 128u}) {
    std::vector<uint8_t> uniform(10 * 4 * 4, 77);
    ASSERT_TRUE(blur_pixels(uniform.data(), 10, 4, r));
    EXPECT_EQ(uniform, std::vector<uint8_t>(10 * 4 * 4, 77)) << r;
  }
}

TEST(Blur, OnePixelWideColumnBlursVertically) {
  std::vector<uint8_t> px(1 * 20 * 4, 0);
  px[10 * 4] = 255;
  ASSERT_TRUE(blur_pixels(px.data(), 1, 20, 5));
  EXPECT_GT(px[9 * 4], 0);
  EXPECT_GT(px[10 * 4], 0);
  EXPECT_EQ(px[1], 0);
}

TEST(Blur, RadiusFromShadowBlur) {
  struct Case {
    float blur, scale;
    uint32_t radius;
  } cases[] = {{1, 1, 0}, {3, 1, 2}, {1000, 1, 128}, {0, 1, 0}, {-4, 1, 0}, {5, 1, 3}, {1, 4, 2}};
  for (const auto& c : cases) EXPECT_EQ(shadow_blur_radius(c.blur, c.scale), c.radius) << c.blur;
  EXPECT_EQ(shadow_blur_radius(std::nanf(""), 1), 0u);
}

}  // namespace
}  // namespace vmq::raster

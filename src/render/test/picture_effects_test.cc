// Recolour arithmetic on straight RGBA pixels.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "render/pictures/picture_effects.h"

namespace vmq::render {
namespace {

// Flattens pixels into four bytes each, in the order red, green, blue, alpha.
std::vector<uint8_t> pixels(std::initializer_list<std::array<uint8_t, 4>> list) {
  std::vector<uint8_t> out;
  for (const auto& p : list) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Takes the bytes by value because the effects work in place. The tests can then reuse one source
// buffer for several effects.
std::vector<uint8_t> applied(std::vector<uint8_t> rgba, std::vector<display::PictureEffect> effects) {
  apply_picture_effects(rgba, effects);
  return rgba;
}

// The weights are 0.299, 0.587 and 0.114: pure red gives 255 * 0.299 = 76.2, so 76, green 149.7,
// so 150, and blue 29.1, so 29. Alpha is not touched, and greys map to themselves.
TEST(PictureEffects, GrayscaleWeights) {
  EXPECT_EQ(applied(pixels({{255, 0, 0, 9}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 1}}),
                    {display::GrayscalePictureEffect{}}),
            pixels({{76, 76, 76, 9}, {150, 150, 150, 255}, {29, 29, 29, 255}, {255, 255, 255, 255}, {128, 128, 128, 1}}));
}

TEST(PictureEffects, BiLevelThresholds) {
  // 128 and 127 straddle the middle threshold, 0.5 * 255 = 127.5.
  const auto greys = pixels({{128, 128, 128, 7}, {127, 127, 127, 7}, {255, 255, 255, 7}, {0, 0, 0, 7}});
  EXPECT_EQ(applied(greys, {display::BiLevelPictureEffect{0.5f}}),
            pixels({{255, 255, 255, 7}, {0, 0, 0, 7}, {255, 255, 255, 7}, {0, 0, 0, 7}}));
  // A value equal to the threshold turns white, so at 0 even black does. At 1, below, just the
  // full 255 still reaches it.
  EXPECT_EQ(applied(greys, {display::BiLevelPictureEffect{0}}),
            pixels({{255, 255, 255, 7}, {255, 255, 255, 7}, {255, 255, 255, 7}, {255, 255, 255, 7}}));
  EXPECT_EQ(applied(greys, {display::BiLevelPictureEffect{1}}),
            pixels({{0, 0, 0, 7}, {0, 0, 0, 7}, {255, 255, 255, 7}, {0, 0, 0, 7}}));
}

TEST(PictureEffects, AlphaRoundsHalvesUp) {
  // 255 * 0.5 = 127.5 becomes 128 and 0.5 becomes 1, so a faint pixel does not vanish at half
  // strength.
  EXPECT_EQ(applied(pixels({{1, 2, 3, 255}, {1, 2, 3, 1}}), {display::AlphaPictureEffect{0.5f}}),
            pixels({{1, 2, 3, 128}, {1, 2, 3, 1}}));
  // An amount above 1 is treated as 1. Multiplying by 7 would have pushed 200 up to the 255 limit.
  EXPECT_EQ(applied(pixels({{1, 2, 3, 200}}), {display::AlphaPictureEffect{7}}), pixels({{1, 2, 3, 200}}));
}

TEST(PictureEffects, LuminanceTables) {
  struct Case {
    float brightness, contrast;
    std::vector<std::pair<uint8_t, uint8_t>> mapped;
  };
  // Brightness adds a share of 255: 64 + 127.5 = 191.5 gives 192. Contrast scales the distance
  // from 128, which stays fixed: at -0.5, 255 becomes 128 + 127 * 0.5 = 191.5, again 192. Full
  // contrast is a step at 128, sending 127 to 0 and 129 to 255.
  const Case cases[] = {
      {0, 0, {{0, 0}, {77, 77}, {255, 255}}},
      {0.5f, 0, {{0, 128}, {64, 192}, {128, 255}}},
      {0, -0.5f, {{0, 64}, {128, 128}, {255, 192}}},
      {0, 1, {{127, 0}, {128, 128}, {129, 255}}},
      {0, 5, {{127, 0}, {128, 128}, {129, 255}}},  // clamped to 1
  };
  for (const Case& c : cases) {
    for (const auto& [from, to] : c.mapped) {
      EXPECT_EQ(applied(pixels({{from, from, from, 3}}), {display::LuminancePictureEffect{c.brightness, c.contrast}}),
                pixels({{to, to, to, 3}}))
          << c.brightness << " " << c.contrast << " " << int(from);
    }
  }
}

TEST(PictureEffects, DuotoneAndColourChange) {
  // The pixel's grey value, 76 for pure red, picks the point between the two colours. Alpha stays
  // at the pixel's own 200 and is not taken from the colour texts.
  EXPECT_EQ(applied(pixels({{255, 0, 0, 200}}), {display::DuotonePictureEffect{"#000000FF", "#FFFFFFFF"}}),
            pixels({{76, 76, 76, 200}}));
  const auto whites = pixels({{255, 255, 255, 255}, {255, 255, 255, 10}, {1, 2, 3, 255}});
  // With alpha in use, a pixel must match in all four channels and takes on the new alpha, so the
  // white at alpha 10 stays. Without it, below, colour alone decides: both whites turn black and
  // keep their alphas.
  EXPECT_EQ(applied(whites, {display::ColorChangePictureEffect{"#FFFFFFFF", "#FFFFFF00", true}}),
            pixels({{255, 255, 255, 0}, {255, 255, 255, 10}, {1, 2, 3, 255}}));
  EXPECT_EQ(applied(whites, {display::ColorChangePictureEffect{"#FFFFFFFF", "#00000000", false}}),
            pixels({{0, 0, 0, 255}, {0, 0, 0, 10}, {1, 2, 3, 255}}));
  // Unreadable colours skip the effect.
  EXPECT_EQ(applied(whites, {display::ColorChangePictureEffect{"#FFFFF", "#000000", false}}), whites);
}

TEST(PictureEffects, ComposeInOrderAndLeaveTrailingBytes) {
  std::vector<uint8_t> rgba = pixels({{255, 0, 0, 255}});
  // A byte that does not complete a pixel must be neither changed nor read as part of one.
  rgba.push_back(42);
  EXPECT_EQ(applied(rgba, {display::GrayscalePictureEffect{}, display::AlphaPictureEffect{0.5f}}),
            (std::vector<uint8_t>{76, 76, 76, 128, 42}));
  // Swapping these two effects gives the same pixel, since one writes the colour channels and the
  // other alpha.
  EXPECT_EQ(applied(pixels({{255, 0, 0, 255}}), {display::AlphaPictureEffect{0.5f}, display::GrayscalePictureEffect{}}),
            pixels({{76, 76, 76, 128}}));
  std::vector<uint8_t> empty;
  apply_picture_effects(empty, std::vector<display::PictureEffect>{display::GrayscalePictureEffect{}});
  EXPECT_TRUE(empty.empty());
  // NaN passes through clamps based on comparisons and cannot be converted to a byte as it stands.
  // The check covers the buffer size and leaves the resulting pixel values open.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(applied(pixels({{9, 9, 9, 9}}), {display::AlphaPictureEffect{nan}, display::LuminancePictureEffect{nan, nan}})
                .size(),
            4u);
}

TEST(PictureEffects, ColourTexts) {
  using Rgba = std::array<uint8_t, 4>;
  // Short forms double each digit, so a becomes AA. The leading # is optional, alpha is 255 when
  // absent, and five digits fit no form.
  EXPECT_EQ(parse_effect_color("#abc"), (Rgba{0xAA, 0xBB, 0xCC, 255}));
  EXPECT_EQ(parse_effect_color("a1b2c380"), (Rgba{0xA1, 0xB2, 0xC3, 0x80}));
  EXPECT_EQ(parse_effect_color("#FFFFFF"), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(parse_effect_color("#1234"), (Rgba{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(parse_effect_color("#12345"), std::nullopt);
  EXPECT_EQ(parse_effect_color("12345G"), std::nullopt);
  EXPECT_EQ(parse_effect_color(""), std::nullopt);
}

}  // namespace
}  // namespace vmq::render

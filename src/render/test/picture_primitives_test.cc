// Crops, fill rectangles, tiles, picture resolutions and picture fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pictures/picture_primitives.h"
#include "render/pictures/picture_resolution.h"

namespace vmq::render {
namespace {

std::optional<float> resolution_of(const std::string& bytes) {
  return picture_resolution(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// PNG stores its numbers with the high byte first, whatever the byte order of the machine.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string png_with(const std::string& chunks) { return std::string("\x89PNG\r\n\x1a\n", 8) + chunks; }

// The length counts the data alone, without type or checksum. "CRC!" just fills the four checksum
// bytes, so these tests rely on the reader not verifying them.
std::string chunk(const std::string& type, const std::string& data) { return be32(data.size()) + type + data + "CRC!"; }

TEST(PictureResolution, PngPhysChunk) {
  const std::string ihdr = chunk("IHDR", std::string(13, '\0'));
  // pHYs holds pixels per metre: 11811 * 0.0254 is just under 300 per inch. The last byte, 1,
  // names the metre as the unit.
  EXPECT_NEAR(*resolution_of(png_with(ihdr + chunk("pHYs", be32(11811) + be32(11811) + "\x01"))), 300, 0.01);
  // The explicit length is needed because a zero byte would otherwise end the literal and leave
  // the unit byte out.
  EXPECT_EQ(resolution_of(png_with(ihdr + chunk("pHYs", be32(11811) + be32(11811) + std::string("\0", 1)))),
            std::nullopt);  // unit not metre
  EXPECT_EQ(resolution_of(png_with(ihdr + chunk("pHYs", be32(0) + be32(0) + "\x01"))), std::nullopt);
  EXPECT_EQ(resolution_of(png_with(ihdr + chunk("IDAT", "x"))), std::nullopt);
  // A length running past the bytes ends the walk.
  EXPECT_EQ(resolution_of(png_with(be32(0xFFFFFFF0) + "IHDR" + std::string(8, '\0'))), std::nullopt);
  EXPECT_EQ(resolution_of(std::string("\x89PNG", 4)), std::nullopt);
}

// Builds a start marker and an APP0 segment. The length 0x10 covers itself (2), the identifier
// (5), version (2), units (1), both densities (4) and the thumbnail size (2), so a field added
// here must raise it.
std::string jfif(uint8_t units, uint16_t density) {
  std::string app0 = "\xFF\xE0" + std::string("\x00\x10", 2) + std::string("JFIF\0", 5) + std::string("\x01\x01", 2);
  app0 += static_cast<char>(units);
  app0 += static_cast<char>(density >> 8);
  app0 += static_cast<char>(density & 0xFF);
  app0 += app0.substr(app0.size() - 2);  // y density
  app0 += std::string(2, '\0');          // thumbnail size
  return "\xFF\xD8" + app0;
}

TEST(PictureResolution, JpegApp0Segment) {
  EXPECT_EQ(resolution_of(jfif(1, 300)), 300.0f);
  // Unit 2 means dots per centimetre: 100 * 2.54 = 254. Unit 0, below, gives just an aspect ratio
  // and so no resolution.
  EXPECT_NEAR(*resolution_of(jfif(2, 100)), 254, 1e-3);
  EXPECT_EQ(resolution_of(jfif(0, 72)), std::nullopt);
  EXPECT_EQ(resolution_of(jfif(1, 0)), std::nullopt);
  // An earlier segment is skipped by its length.
  const std::string comment = "\xFF\xFE" + std::string("\x00\x04", 2) + "hi";
  // The comment's length of 4 counts its own two bytes plus "hi". substr(2) drops the second start
  // marker so that the segments follow each other directly.
  EXPECT_EQ(resolution_of("\xFF\xD8" + comment + jfif(1, 96).substr(2)), 96.0f);
  // The bytes after the start marker do not begin with 0xFF, so there is no segment to walk.
  EXPECT_EQ(resolution_of("\xFF\xD8" + std::string("\x12\x34\x00\x10", 4)), std::nullopt);
  EXPECT_EQ(resolution_of("GIF89a"), std::nullopt);
}

// Crop and rectangle values are in 1/100000 of the size, in the order left, top, right, bottom.
pptx::PictureFill fill_with(pptx::PictureCrop crop, pptx::PictureCrop rect = {}) {
  pptx::PictureFill fill;
  fill.media_part_path = "ppt/media/image1.png";
  fill.crop = crop;
  fill.fill_rect = rect;
  return fill;
}

TEST(CropFraction, CropsAndFillRectangleOverhang) {
  // 60% and 40% together leave nothing to show, so the crop is ignored. The next case leaves 10%
  // and is kept.
  EXPECT_TRUE(crop_fraction(fill_with({60000, 0, 40000, 0})).is_zero());
  EXPECT_EQ(crop_fraction(fill_with({50000, 0, 40000, 0})), (display::PictureCropFractions{0.5f, 0, 0.4f, 0}));
  // A negative crop counts as none, and one beyond the full height leaves no picture and is
  // ignored as well.
  EXPECT_EQ(crop_fraction(fill_with({-20000, 150000, 0, 0})), (display::PictureCropFractions{}));
  // Reaching 50% past each side makes the rectangle twice as wide as the box, so the overhang is
  // 0.5 / 2 = 0.25 of the picture on either side.
  EXPECT_EQ(crop_fraction(fill_with({}, {-50000, 0, -50000, 0})), (display::PictureCropFractions{0.25f, 0, 0.25f, 0}));
  // Positive fill-rectangle insets do not crop.
  EXPECT_TRUE(crop_fraction(fill_with({}, {10000, 10000, 10000, 10000})).is_zero());
  // The overhang applies to what the crop leaves: 0.2 + 0.8 * 0.25 = 0.4 on the left and 0.2 on
  // the right.
  const display::PictureCropFractions both = crop_fraction(fill_with({20000, 0, 0, 0}, {-50000, 0, -50000, 0}));
  EXPECT_NEAR(both.left, 0.2 + 0.8 * 0.25, 1e-6);
  EXPECT_NEAR(both.right, 0.8 * 0.25, 1e-6);
}

TEST(TileScale, PictureResolutionScalesTheTile) {
  // A tile is scaled by 96 / resolution, here 96 / 300 = 0.32.
  EXPECT_NEAR(tile_scale(pptx::PictureTile{1, 1}, 300).scaleX, 0.32, 1e-6);
  EXPECT_EQ(tile_scale(pptx::PictureTile{0.5, 2}, std::nullopt), (display::PictureTiling{0.5f, 2}));
  // A resolution of 1 would enlarge the tile 96 times and an infinite one would shrink it to
  // nothing, so both leave the scale as given.
  EXPECT_EQ(tile_scale(pptx::PictureTile{1, 1}, 1.0f), (display::PictureTiling{1, 1}));
  EXPECT_EQ(tile_scale(pptx::PictureTile{1, 1}, std::numeric_limits<float>::infinity()), (display::PictureTiling{1, 1}));
}

TEST(PictureFillImage, RectanglesLoseTheirPathOtherShapesClip) {
  display::Primitive p;
  p.objectId = 3;
  p.shapeId = "s";
  display::ShapeContent shape;
  shape.geometry = "rect";
  shape.path = {{drawingml::PathMove{0, 0}}};
  shape.fill = display::Paint(display::SolidPaint{"#000000"});
  shape.evenOdd = true;
  shape.stroke = display::PrimitiveStroke{};
  p.content = shape;
  const pptx::PictureFill fill = fill_with({10000, 0, 0, 0});
  display::Primitive image = picture_fill_image(p, &fill, std::nullopt);
  ASSERT_NE(image.image(), nullptr);
  EXPECT_EQ(image.image()->assetId, "ppt/media/image1.png");
  // The picture's own box already bounds a rectangle, so no clip path is needed. The ellipse below
  // must keep its path, or the picture would fill the corners.
  EXPECT_FALSE(image.image()->path);
  EXPECT_TRUE(image.image()->stroke);
  EXPECT_EQ(image.image()->crop.left, 0.1f);
  shape.geometry = "ellipse";
  p.content = shape;
  EXPECT_EQ(picture_fill_image(p, &fill, std::nullopt).image()->path, shape.path);
  // Without a picture fill the primitive comes back as it was.
  EXPECT_EQ(picture_fill_image(p, nullptr, std::nullopt), p);
}

TEST(PictureEffectConversion, ColoursAlwaysEightDigitsUnresolvedDropped) {
  const auto colors = drawingml::default_theme_colors();
  drawingml::ColorValue white;
  white.rgb = "FFFFFF";
  auto change = picture_effect(drawingml::ColorChangeEffect{white, white, false}, colors);
  ASSERT_TRUE(change);
  const auto& c = std::get<display::ColorChangePictureEffect>(*change);
  EXPECT_EQ(c.from, "#FFFFFFFF");
  EXPECT_FALSE(c.useAlpha);
  // A duotone needs both colours, so one missing end drops the whole effect.
  EXPECT_EQ(picture_effect(drawingml::DuotoneEffect{white, std::nullopt}, colors), std::nullopt);
  // Threshold and brightness are limited during conversion (3 to 1, -2 to -1), but the alpha
  // amount is passed on as 3, so whoever applies it has to limit it.
  EXPECT_EQ(std::get<display::BiLevelPictureEffect>(*picture_effect(drawingml::BiLevelEffect{3}, colors)).threshold, 1);
  EXPECT_EQ(std::get<display::AlphaPictureEffect>(*picture_effect(drawingml::AlphaEffect{3}, colors)).amount, 3);
  const auto lum = std::get<display::LuminancePictureEffect>(*picture_effect(drawingml::LuminanceEffect{-2, 0.5}, colors));
  EXPECT_EQ(lum.brightness, -1);
  EXPECT_EQ(lum.contrast, 0.5f);
}

TEST(PictureOutline, RectanglesAndFlatBoxesHaveNone) {
  EXPECT_FALSE(picture_outline("rect", {}, 100, 50).path);
  EXPECT_FALSE(picture_outline("", {}, 100, 50).path);
  // A box without height has no area to outline, even for a shape that otherwise gets a path.
  EXPECT_FALSE(picture_outline("ellipse", {}, 100, 0).path);
  EXPECT_TRUE(picture_outline("ellipse", {}, 100, 50).path);
  // An unknown name still yields a path, and the fallback flag tells the caller that it is a
  // substitute.
  const PictureOutline unknown = picture_outline("notAShape", {}, 100, 50);
  EXPECT_TRUE(unknown.path && unknown.fallback);
}

}  // namespace
}  // namespace vmq::render

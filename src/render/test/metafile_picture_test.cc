// Metafile pictures placed as shape primitives: the conversion's paths in
// the picture's box, the fallback to an image, and the per-slide budgets.
#include <gtest/gtest.h>

#include "metafile/test/metafile_builder.h"
#include "pptx/model/theme/default_theme.h"
#include "render/pictures/picture_primitives.h"
#include "render/shapes/preset_path.h"
#include "render/test/render_test_support.h"

namespace vmq::render {
namespace {

using metafile::testing::Bytes;
using metafile::testing::EmfBuilder;

Bytes square_emf() { return EmfBuilder().rectangle(0, 0, 50, 50).finish(); }

// The rectangles all lie on one another; only their number matters, as each one costs a path.
Bytes rectangles_emf(size_t count) {
  EmfBuilder b;
  for (size_t i = 0; i < count; ++i) b.rectangle(0, 0, 50, 50);
  return b.finish();
}

// Puts one picture per metafile on a single slide, each with its own media part and the same
// effects. Part names count from image1 in the order given, which the tests rely on when they
// check an asset id.
pptx::PptxPackage deck_with(std::vector<Bytes> pictures, std::vector<drawingml::BlipEffect> effects = {}) {
  std::vector<pptx::ShapeNode> nodes;
  pptx::PptxPackage package;
  for (size_t i = 0; i < pictures.size(); ++i) {
    pptx::Picture picture;
    picture.header = testing::header(static_cast<uint32_t>(i + 2));
    picture.media_part_path = "ppt/media/image" + std::to_string(i + 1) + ".emf";
    picture.effects = effects;
    nodes.push_back(picture);
    package.media.push_back(pptx::MediaPart{*picture.media_part_path, "image/x-emf", std::move(pictures[i])});
  }
  pptx::PptxPackage slide = testing::one_slide(std::move(nodes));
  // one_slide makes a package of its own from the nodes, so the media gathered above has to be
  // carried over; without it the pictures would name parts that the package lacks.
  slide.media = std::move(package.media);
  return slide;
}

TEST(MetafilePicture, SquareBecomesOneCustomShape) {
  const display::DisplayList list = testing::rendered(deck_with({square_emf()}));
  ASSERT_EQ(list.primitives.size(), 1u);
  const display::Primitive& p = list.primitives[0];
  ASSERT_NE(p.shape(), nullptr);
  EXPECT_EQ(p.shapeId, std::nullopt);
  EXPECT_EQ(p.w, 96);
  EXPECT_EQ(p.shape()->geometry, "custom");
  EXPECT_TRUE(p.shape()->evenOdd);
  // The metafile sets no clip, so the shape is clipped to the picture's own box, written as the
  // unit rectangle.
  EXPECT_EQ(p.shape()->clip, resolve_preset_path("rect", {}, 1.0).path);
  // A Windows device context starts with a white brush and a black pen, and square_emf selects
  // neither.
  EXPECT_EQ(p.shape()->fill, display::Paint(display::SolidPaint{"#ffffff"}));
  ASSERT_TRUE(p.shape()->stroke);
  EXPECT_EQ(p.shape()->stroke->color, "#000000");
  EXPECT_EQ(p.shape()->stroke->width, 1.0f);
  // A move, three lines and a close.
  EXPECT_EQ(p.shape()->path.size(), 5u);
}

TEST(MetafilePicture, WhatStaysAnImage) {
  const Bytes isotropic = EmfBuilder().record(17, {7}).rectangle(0, 0, 50, 50).finish();
  const Bytes short_end = EmfBuilder().rectangle(0, 0, 50, 50).finish(16);
  // Both hold the same rectangle that plays in square_emf, so the extra record or the altered end
  // is what turns them into images.
  for (const Bytes& bytes : {isotropic, short_end}) {
    const display::DisplayList list = testing::rendered(deck_with({bytes}));
    ASSERT_EQ(list.primitives.size(), 1u);
    ASSERT_NE(list.primitives[0].image(), nullptr);
    EXPECT_EQ(list.primitives[0].image()->assetId, "ppt/media/image1.emf");
  }
  // The very bytes that play above: the effect alone keeps this picture an image.
  const display::DisplayList gray = testing::rendered(deck_with({square_emf()}, {drawingml::GrayscaleEffect{}}));
  ASSERT_EQ(gray.primitives.size(), 1u);
  EXPECT_NE(gray.primitives[0].image(), nullptr);
}

TEST(MetafilePicture, PathBudgetPerSlide) {
  // Two pictures of 3,000 paths: the second no longer fits the 4,000.
  Bytes big = rectangles_emf(3000);
  const display::DisplayList list = testing::rendered(deck_with({big, big}));
  // 3,000 shapes and one image. A picture is placed whole or not at all, so the 1,000 paths left
  // over are not spent on part of the second.
  ASSERT_EQ(list.primitives.size(), 3001u);
  EXPECT_NE(list.primitives[2999].shape(), nullptr);
  EXPECT_NE(list.primitives[3000].image(), nullptr);
}

TEST(MetafilePicture, SecondPlacementSpendsPathsNotBytes) {
  pptx::PptxPackage package;
  const Bytes bytes = rectangles_emf(3);
  package.media.push_back(pptx::MediaPart{"ppt/media/a.emf", "image/x-emf", bytes});
  const pptx::Theme theme = pptx::default_theme();
  const pptx::ThemeFormatScheme scheme;
  display::LayoutContext context(package, theme, scheme, nullptr);
  PicturePlacement picture;
  picture.identity = NodeIdentity{7, "s7", "Picture"};
  picture.placement.box[2] = 200;
  picture.placement.box[3] = 100;
  picture.assetId = "ppt/media/a.emf";
  layout_picture(context, picture);
  layout_picture(context, picture);
  EXPECT_EQ(context.primitives.size(), 6u);
  // Each placement pays for the paths it draws, 3 + 3.
  EXPECT_EQ(context.metafile_path_budget, 4000u - 6);
  // The bytes are charged once, at the first placement, although the part is drawn twice.
  EXPECT_EQ(context.metafile_byte_budget, 33554432u - bytes.size());
}

TEST(MetafilePicture, CropAndClipMapping) {
  pptx::PptxPackage package;
  // A clip of 0.1..0.5 around the rectangle 0..0.5 of the frame.
  const Bytes bytes = EmfBuilder()
                          .record(59)
                          .rectangle(10, 10, 50, 50)
                          .record(60)
                          .record(67, {5})
                          .rectangle(0, 0, 50, 50)
                          .finish();
  package.media.push_back(pptx::MediaPart{"ppt/media/a.emf", "image/x-emf", bytes});
  const pptx::Theme theme = pptx::default_theme();
  const pptx::ThemeFormatScheme scheme;
  display::LayoutContext context(package, theme, scheme, nullptr);
  PicturePlacement picture;
  picture.placement.box[2] = 100;
  picture.placement.box[3] = 100;
  picture.assetId = "ppt/media/a.emf";
  // Crop amounts are in thousandths of a percent, ordered left, top, right, bottom. Cutting 50%
  // off the right and the bottom doubles every coordinate.
  picture.crop = pptx::PictureCrop{0, 0, 50000, 50000};  // the top-left quarter fills the box
  layout_picture(context, picture);
  ASSERT_EQ(context.primitives.size(), 1u);
  const display::ShapeContent* shape = context.primitives[0].shape();
  ASSERT_NE(shape, nullptr);
  // The rectangle's far corner moves from 0.5 to 1, the corner of the box.
  EXPECT_EQ(std::get<drawingml::PathLine>(shape->path[2].value), (drawingml::PathLine{1, 1}));
  ASSERT_TRUE(shape->clip);
  // The clip goes through the same mapping as the path, 0.1 to 0.2 and 0.5 to 1; otherwise it
  // would cut the enlarged shape in the wrong place.
  EXPECT_EQ(std::get<drawingml::PathMove>((*shape->clip)[0].value), (drawingml::PathMove{0.2, 0.2}));
  EXPECT_EQ(std::get<drawingml::PathLine>((*shape->clip)[2].value), (drawingml::PathLine{1, 1}));
  // A crop that leaves nothing visible: the ordinary image.
  picture.crop = pptx::PictureCrop{60000, 0, 40000, 0};
  layout_picture(context, picture);
  // The context still holds the first shape, so the image is the second primitive.
  ASSERT_EQ(context.primitives.size(), 2u);
  EXPECT_NE(context.primitives[1].image(), nullptr);
}

}  // namespace
}  // namespace vmq::render

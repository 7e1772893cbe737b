// The render's shared state and its one error type.
#include <gtest/gtest.h>

#include "display/layout_context.h"
#include "pptx/model/theme/default_theme.h"

namespace vmq::display {
namespace {

// The texts are compared in full, so rewording a message or changing the shape limit named in the
// last one has to be matched here.
TEST(LayoutError, FixedTexts) {
  EXPECT_EQ(LayoutError::slide_index_outside_deck(99).message(), "slide index 99 is outside the deck");
  EXPECT_EQ(LayoutError::no_font_registered().message(), "no font has been registered for slide text");
  EXPECT_EQ(LayoutError::font_error("bad face").message(), "font error: bad face");
  EXPECT_EQ(LayoutError::too_many_shapes().message(), "render resource limit exceeded: more than 20000 shapes");
}

TEST(LayoutContext, ShapeCounterFailsPastTheLimit) {
  pptx::PptxPackage package;
  const pptx::Theme theme = pptx::default_theme();
  const pptx::ThemeFormatScheme scheme;
  LayoutContext context(package, theme, scheme, nullptr);
  EXPECT_EQ(context.chart_primitive_budget, 100000u);
  EXPECT_EQ(context.metafile_path_budget, 4000u);
  EXPECT_EQ(context.metafile_byte_budget, 33554432u);
  // Each of the first kMaxShapes calls must succeed; the assertion ends the test at the first one
  // that does not, instead of reporting thousands of failures.
  for (uint64_t i = 0; i < kMaxShapes; ++i) ASSERT_EQ(context.count_shape(), std::nullopt);
  EXPECT_EQ(context.count_shape(), LayoutError::too_many_shapes());
  // The failing call is counted too, so the counter ends one past the limit.
  EXPECT_EQ(context.shape_count, kMaxShapes + 1);
}

// Two entries share a path and differ in content type, which shows that the earlier one is found.
// Case matters: "b.png" does not match "B.png".
TEST(LayoutContext, MediaLookupByExactPathFirstWins) {
  pptx::PptxPackage package;
  package.media.push_back(pptx::MediaPart{"ppt/media/a.png", "image/png", {}});
  package.media.push_back(pptx::MediaPart{"ppt/media/a.png", "image/jpeg", {}});
  package.media.push_back(pptx::MediaPart{"ppt/media/B.png", "image/png", {}});
  const pptx::Theme theme = pptx::default_theme();
  const pptx::ThemeFormatScheme scheme;
  LayoutContext context(package, theme, scheme, nullptr);
  ASSERT_NE(context.find_media("ppt/media/a.png"), nullptr);
  EXPECT_EQ(context.find_media("ppt/media/a.png")->content_type, "image/png");
  EXPECT_EQ(context.find_media("ppt/media/b.png"), nullptr);
  // Compares addresses: the result points at the package's own entry, not at a copy, so it is
  // valid only as long as that entry stays in place.
  EXPECT_EQ(context.find_media("ppt/media/B.png"), &package.media[2]);
}

}  // namespace
}  // namespace vmq::display

// Allocation failures injected into a raster pass: every failure ends the
// pass as an out-of-memory error (never a crash or a half-made cache), and
// the next pass over the same caches gives the bytes of a clean run.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>

#include "raster/test/raster_test_support.h"
#include "text/test/text_test_support.h"

namespace {

// Test-only: the number of operator new calls left before one fails (once);
// -1 never fails.
long g_allocations_left = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocations_left == 0) {
    g_allocations_left = -1;
    throw std::bad_alloc();
  }
  if (g_allocations_left > 0) --g_allocations_left;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vmq::raster {
namespace {

display::DisplayList busy_slide() {
  display::DisplayList list;
  list.width = 120;
  list.height = 80;
  list.background = display::Paint{display::SolidPaint{"#eeeeee"}};
  auto s = testing::shape(5, 5, 50, 40, "#3366cc");
  s.shape()->shadow = display::PrimitiveShadow{"#00000080", {}, 6, 3, 3, 1, 1};
  s.shape()->clip = testing::unit_rect_path();
  s.transform.rotationDeg = 10;
  list.primitives.push_back(s);
  display::Primitive picture;
  picture.x = 60;
  picture.y = 10;
  picture.w = 50;
  picture.h = 50;
  display::ImageContent image;
  image.assetId = "a.png";
  image.crop.left = 0.1f;
  image.shadow = display::PrimitiveShadow{"#000000", {}, 2, 2, 2, 1, 1};
  picture.content = image;
  list.primitives.push_back(picture);
  display::Primitive text;
  text.w = 120;
  text.h = 80;
  display::TextBoxContent box;
  display::TextLine line;
  line.baseline = 70;
  display::GlyphRun run;
  run.color = "#000000";
  run.fontSizePx = 12;
  for (uint32_t g = 1; g < 12; ++g) run.glyphs.push_back({g, 0, float(g * 8), 8, 0, 70});
  line.runs.push_back(run);
  box.lines.push_back(line);
  text.content = box;
  list.primitives.push_back(text);
  return list;
}

TEST(AllocationFailure, EveryFailureIsAnOutOfMemoryErrorAndCachesStaySound) {
  testing::Deck clean_deck;
  text::testing::must_register(clean_deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  std::vector<uint8_t> px(16 * 16 * 4, 200);
  clean_deck.media["a.png"] = testing::png_of(px, 16, 16);
  const auto list = busy_slide();
  RasterResources clean_resources = clean_deck.resources();
  auto clean = rasterize_slide(list, {}, 2, kShadowPixelCap, clean_resources, clean_deck.glyphs, clean_deck.pictures);
  ASSERT_TRUE(clean.ok());

  size_t failures = 0;
  for (long n = 0; n < 400; n += 3) {
    testing::Deck deck;
    text::testing::must_register(deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
    deck.media["a.png"] = clean_deck.media["a.png"];
    RasterResources resources = deck.resources();
    g_allocations_left = n;
    auto out = rasterize_slide(list, {}, 2, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
    g_allocations_left = -1;
    if (!out.ok()) {
      ++failures;
      EXPECT_EQ(out.error().kind, RasterErrorKind::OutOfMemory) << n << ": " << out.error().text;
    }
    // Whatever the failed pass left in the caches, the next pass is a clean one.
    auto again = rasterize_slide(list, {}, 2, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
    ASSERT_TRUE(again.ok()) << n;
    EXPECT_EQ(again->png, clean->png) << n;
  }
  EXPECT_GT(failures, 0u);
}

}  // namespace
}  // namespace vmq::raster

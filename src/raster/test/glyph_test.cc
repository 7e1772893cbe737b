/*
 * Draws small hand-built slides with the test face and reads single pixels back, to pin where
 * glyphs, underlines and placeholder labels land. A Deck holds the fonts, glyph cache and picture
 * store, so several renders in one test share the cache and its read count. The remaining tests
 * take rasterize_slide and the cache through their error texts and the eviction of the oldest
 * outline.
 */
#include <gtest/gtest.h>

#include "raster/test/raster_test_support.h"
#include "raster/text/draw_text.h"
#include "raster/text/glyph_cache.h"
#include "text/font_store/face_record.h"
#include "text/test/text_test_support.h"

namespace vmq::raster {
namespace {

using testing::Deck;
using testing::render;

// Builds a 60 × 40 slide with one 40 × 40 text box, whose single run draws the same glyph at x 10
// and x 37 on baseline 30. With overflow false the box clips its text.
display::DisplayList text_slide(uint32_t glyph, float size, bool underline, bool overflow) {
  display::DisplayList list;
  list.width = 60;
  list.height = 40;
  display::Primitive p;
  p.x = 0;
  p.y = 0;
  p.w = 40;
  p.h = 40;
  display::TextBoxContent box;
  box.overflow = overflow;
  display::TextLine line;
  line.baseline = 30;
  display::GlyphRun run;
  run.color = "#000000";
  run.fontId = 0;
  run.fontSizePx = size;
  run.x = 10;
  run.width = 12;
  run.underline = underline;
  run.glyphs.push_back({glyph, 0, 10, 12, 0, 30});
  run.glyphs.push_back({glyph, 1, 37, 12, 0, 30});  // reaches past the box edge at 40
  line.runs.push_back(run);
  box.lines.push_back(line);
  p.content = std::move(box);
  list.primitives.push_back(std::move(p));
  return list;
}

TEST(Glyphs, OutlinesDrawAtTheirSizeAndAreReadOnce) {
  Deck deck;
  text::testing::must_register(deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  // Glyph 1 of the test face (the space) is a box from x 50 to 200 and y 0
  // to 700 (font units, 1000 per em): at 20 px it spans x 11..14 and 14 px
  // above the baseline.
  auto out = render(deck, text_slide(1, 20, false, false));
  EXPECT_EQ(out.at(12, 25)[0], 0);
  EXPECT_EQ(out.at(12, 10)[0], 255);
  EXPECT_EQ(out.at(16, 25)[0], 255);
  // The second glyph spans x 38 to 41 at 20 px, so column 39 is inked and column 40 is cut off.
  EXPECT_EQ(out.at(39, 25)[0], 0);
  EXPECT_EQ(out.at(40, 25)[0], 255);  // the second glyph is clipped at the box edge
  // Both glyphs of the run share one outline read.
  EXPECT_EQ(deck.glyphs.reads(), 1u);
  auto overflow = render(deck, text_slide(1, 40, false, true));
  EXPECT_EQ(overflow.at(42, 20)[0], 0);  // let out of the box, at twice the size
  // Still one read at 40 px, so an outline is kept without regard to its size.
  EXPECT_EQ(deck.glyphs.reads(), 1u);
}

TEST(Glyphs, UnderlineSitsBelowTheBaseline) {
  Deck deck;
  text::testing::must_register(deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  // Size 10: top 0.8 px below the baseline, 1 px thick (0.5 raised to 1).
  auto out = render(deck, text_slide(1, 10, true, false), 10);
  // Column 200 is x 20 on the slide, inside the run's 10 to 22 but right of the first glyph's ink,
  // so only the underline can darken it.
  EXPECT_LT(out.at(200, 312)[0], 128);  // 30.8 .. 31.8 at scale 10
  EXPECT_EQ(out.at(200, 305)[0], 255);
  EXPECT_EQ(out.at(200, 320)[0], 255);
}

TEST(Glyphs, RunAndGlyphChecks) {
  Deck deck;
  text::testing::must_register(deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  RasterResources resources = deck.resources();
  struct Case {
    uint32_t glyph;
    float size;
    float y;
    const char* error;
  } cases[] = {
      {1, 0, 30, "run font size must be finite and positive"},
      {1, 10, std::nanf(""), "glyph position must be finite"},
      {70000, 10, 30, "glyph id 70000 exceeds the font outline range"},
      {60000, 10, 30, "glyph id 60000 out of range for this font"},
  };
  // 70000 does not fit a 16-bit glyph id; 60000 does, but lies past the glyphs of this face.
  for (const auto& c : cases) {
    auto list = text_slide(c.glyph, c.size, false, true);
    // Rows other than the NaN one set 30, the value text_slide already gave.
    for (auto& g : list.primitives[0].text_box()->lines[0].runs[0].glyphs) g.yOffset = c.y;
    auto out = rasterize_slide(list, {}, 1, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
    ASSERT_FALSE(out.ok()) << c.error;
    EXPECT_EQ(out.error().text, c.error);
  }
  auto list = text_slide(1, 10, false, true);
  list.primitives[0].text_box()->lines[0].runs[0].fontId = 9;
  auto unknown = rasterize_slide(list, {}, 1, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text, "unknown FontId for this FontStore");

  ASSERT_TRUE(deck.glyphs.outline(deck.fonts, 0, 1).ok());  // binds the cache
  text::FontStore other;
  text::testing::must_register(other, "Test Sans", text::testing::test_face("test_sans.ttf"));
  // The same face in another store is still refused: a FontId has meaning only within its own
  // store, so a cached outline could belong to a different face there.
  auto bound = deck.glyphs.outline(other, 0, 1);
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error().text, "glyph cache is bound to another font store");
}

TEST(Glyphs, TheCacheHoldsAtMost8192Outlines) {
  Deck deck;
  auto face = text::testing::test_face("test_sans.ttf");
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  while (keys.size() < kGlyphCacheCapacity + 1) {
    // Registering the same face again yields a new FontId, and so a new set of keys, until there
    // is one more than the cache can hold.
    text::FontId id = text::testing::must_register(deck.fonts, "Test Sans", face);
    const uint32_t count = deck.fonts.face(id)->glyph_count();
    for (uint32_t g = 0; g < count && keys.size() < kGlyphCacheCapacity + 1; ++g) keys.push_back({id, g});
  }
  for (size_t i = 0; i < kGlyphCacheCapacity; ++i) ASSERT_TRUE(deck.glyphs.outline(deck.fonts, keys[i].first, keys[i].second).ok());
  EXPECT_EQ(deck.glyphs.size(), kGlyphCacheCapacity);
  EXPECT_TRUE(deck.glyphs.contains(keys[0].first, keys[0].second));
  ASSERT_TRUE(deck.glyphs.outline(deck.fonts, keys.back().first, keys.back().second).ok());
  EXPECT_EQ(deck.glyphs.size(), kGlyphCacheCapacity);
  // Only the oldest outline made way, and asking contains about it just before did not save it.
  EXPECT_FALSE(deck.glyphs.contains(keys[0].first, keys[0].second));
  EXPECT_TRUE(deck.glyphs.contains(keys[1].first, keys[1].second));
}

TEST(Glyphs, PlaceholderDrawsItsFrameAndLabel) {
  Deck deck;
  display::DisplayList list;
  list.width = 300;
  list.height = 40;
  display::Primitive p;
  p.w = 300;
  p.h = 40;
  p.content = display::PlaceholderContent{std::string("Chart")};
  list.primitives.push_back(p);
  auto frame_only = render(deck, list);  // no face: the frame alone
  EXPECT_LT(frame_only.at(2, 0)[0], 200);
  EXPECT_EQ(frame_only.at(150, 20)[0], 255);
  text::testing::must_register(deck.fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  auto labelled = render(deck, list);
  bool inked = false;
  // Looks for ink anywhere across the middle of the row, so the test does not depend on the exact
  // shapes of the label's letters.
  for (uint32_t x = 120; x < 180; ++x) inked = inked || labelled.at(x, 18)[0] < 200;
  EXPECT_TRUE(inked);
  // A negative width draws nothing, not even the frame.
  list.primitives[0].w = -1;
  auto nothing = render(deck, list);
  EXPECT_EQ(nothing.at(2, 0)[0], 255);
}

}  // namespace
}  // namespace vmq::raster

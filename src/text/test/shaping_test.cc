/*
 * Covers shaping of text into glyphs and the cache behind it. The Shaping tests go through
 * shape_text and shape_text_view, which look in the store's ShapeCache first and keep results that
 * fit its limits. The ShapeCache tests drive the cache directly. It holds two generations: new
 * entries go into the current one, which becomes the previous one when full, and a hit in the
 * previous one moves the entry back. What is still in the previous generation at the next rotation
 * is dropped.
 */
#include <gtest/gtest.h>

#include "text/shaping/shape_cache.h"
#include "text/shaping/shape_text.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

class Shaping : public ::testing::Test {
 protected:
  void SetUp() override { sans = must_register(store, "Test", test_face("test_sans.ttf")); }
  FontResult<std::vector<ShapedGlyph>> shape(std::string_view text, float size = 10,
                                             std::span<const ShapeFeature> features = {}) {
    return shape_text(store, sans, text, size, features);
  }
  // The cache belongs to the store, so each test starts with an empty one.
  ShapeCache& cache() { return store.shape_cache(); }

  FontStore store;
  FontId sans = 0;
};

TEST_F(Shaping, ScalesToTheSizeWithByteClusters) {
  auto glyphs = shape("a\u05D0b", 20);
  ASSERT_TRUE(glyphs.ok());
  ASSERT_EQ(glyphs->size(), 3u);
  // Mixed text is shaped in one direction; clusters are byte offsets.
  std::vector<uint32_t> clusters;
  for (const auto& g : *glyphs) clusters.push_back(g.cluster);
  // Glyph order depends on the direction chosen for the whole text, so the clusters are sorted
  // before comparing. The Hebrew letter takes two bytes in UTF-8, which puts "b" at byte 3.
  std::sort(clusters.begin(), clusters.end());
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 1, 3}));
  auto plain = shape("aA", 20);
  // 500 units at 20 px give 10 px, so the face has 1000 units to the em.
  EXPECT_FLOAT_EQ((*plain)[0].x_advance, 10);  // 500 units at 20 px
  EXPECT_FLOAT_EQ((*plain)[1].x_advance, 12);
}

// ASCII text shapes the same glyphs whether alone or after a longer
// character and a space (clusters then later by their bytes).
TEST_F(Shaping, AsciiShapesAsItDoesAmongOtherText) {
  // The lead is two glyphs but three bytes, since the accented letter takes two. Glyph indexes
  // therefore shift by 2 and clusters by 3.
  const std::string lead = "\u00e9 ";
  for (const std::string text : {"abc", "fi fl", "AVAV", "a\tb", "x y z"}) {
    for (auto features : {std::span<const ShapeFeature>(), no_ligature_features()}) {
      auto alone = shape(text, 10, features);
      auto after = shape(lead + text, 10, features);
      ASSERT_TRUE(alone.ok() && after.ok()) << text;
      ASSERT_EQ(after->size(), alone->size() + 2) << text;
      for (size_t i = 0; i < alone->size(); ++i) {
        ShapedGlyph moved = (*after)[i + 2];
        moved.cluster -= static_cast<uint32_t>(lead.size());
        EXPECT_EQ(moved, (*alone)[i]) << text << " glyph " << i;
      }
    }
  }
}

TEST_F(Shaping, LigaturesAndTheirSwitch) {
  auto joined = shape("fi");
  ASSERT_EQ(joined->size(), 1u);
  EXPECT_FLOAT_EQ((*joined)[0].x_advance, 7);
  // With ligatures off, each letter keeps its own glyph and cluster.
  auto apart = shape("fi", 10, no_ligature_features());
  ASSERT_EQ(apart->size(), 2u);
  EXPECT_EQ((*apart)[1].cluster, 1u);
}

TEST_F(Shaping, CacheKeysOnSizeBitsAndFeatures) {
  shape("abc", 12.0f);
  shape("abc", 12.0f);
  EXPECT_EQ(cache().current_entries(), 1u);
  // This literal rounds to the float right after 12, so the sizes differ in their last bit. Sizes
  // are compared by bits, without a tolerance.
  shape("abc", 12.000001f);
  EXPECT_EQ(cache().current_entries(), 2u);
  shape("abc", 12.0f, no_ligature_features());
  EXPECT_EQ(cache().current_entries(), 3u);
  shape("");  // an empty text is a key like any other
  EXPECT_EQ(cache().current_entries(), 4u);
  // Each entry counts the bytes of its text, and the feature list adds another 16. The empty text
  // adds an entry but no bytes.
  EXPECT_EQ(cache().current_bytes(), 3u + 3u + 3u + 16u + 0u);
}

TEST_F(Shaping, LongTextsAreShapedButNotKept) {
  // The limit is inclusive: a text of exactly this length is kept, and one byte more is shaped
  // again on each call.
  const std::string kept(kMaxCachedTextBytes, 'a');
  const std::string too_long(kMaxCachedTextBytes + 1, 'a');
  EXPECT_EQ(shape(too_long)->size(), too_long.size());
  EXPECT_EQ(cache().current_entries(), 0u);
  EXPECT_EQ(shape(kept)->size(), kept.size());
  EXPECT_EQ(cache().current_entries(), 1u);
}

TEST_F(Shaping, FailuresAreNotCached) {
  const FontId bare = must_register(store, "Bare", test_face("no_glyphs.ttf"));
  // The second round must fail in the same way, which shows that the first left nothing behind to
  // be found.
  for (int i = 0; i < 2; ++i) {
    auto result = shape_text(store, bare, "a", 10, {});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, FontStoreError::Kind::FontParse);
  }
  // No face was registered under id 9, so this fails before shaping with an error of its own.
  EXPECT_EQ(shape_text(store, 9, "a", 10, {}).error(), FontStoreError::unknown_font_id());
  EXPECT_EQ(cache().current_entries(), 0u);
}

TEST_F(Shaping, TheReusedBufferStartsEachTextFresh) {
  // Right-to-left text, then ligatures off, then the texts again: each
  // must shape as in a store that never shaped anything before.
  const std::vector<std::pair<std::string, bool>> texts = {
      {"\u05D0\u05D1 a", false}, {"fi ab", true}, {"fi ab", false}, {"a\u05D0b", false}};
  // The first loop uses one store throughout, so settings left over from an earlier text would
  // show up in a later result.
  std::vector<std::vector<ShapedGlyph>> reused;
  for (const auto& [text, apart] : texts) {
    // Sizes differ from call to call so that none is a cache hit.
    reused.push_back(*shape(text, 10.0f + static_cast<float>(reused.size()),
                            apart ? no_ligature_features() : std::span<const ShapeFeature>()));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    FontStore fresh;
    const FontId face = must_register(fresh, "Test", test_face("test_sans.ttf"));
    // The size must repeat the one from the first loop, 10 plus the index, or the advances would
    // differ for that reason alone.
    auto alone = shape_text(fresh, face, texts[i].first, 10.0f + static_cast<float>(i),
                            texts[i].second ? no_ligature_features() : std::span<const ShapeFeature>());
    EXPECT_EQ(*alone, reused[i]) << texts[i].first;
  }
}

TEST_F(Shaping, ViewsLookIntoTheCacheOrIntoScratch) {
  std::vector<ShapedGlyph> scratch;
  auto kept = shape_text_view(store, sans, "abc", 12, {}, scratch);
  ASSERT_TRUE(kept.ok());
  // A result that the cache keeps is viewed in place, so the caller's buffer stays empty.
  EXPECT_TRUE(scratch.empty());
  EXPECT_EQ(std::vector<ShapedGlyph>(kept->begin(), kept->end()), *shape("abc", 12));
  auto again = shape_text_view(store, sans, "abc", 12, {}, scratch);
  EXPECT_EQ(again->data(), kept->data());  // the same cache entry
  const std::string too_long(kMaxCachedTextBytes + 1, 'a');
  // A text too long to keep has no entry to point at, so its glyphs go into the caller's buffer.
  // The view is good only while that buffer is left unchanged.
  auto long_view = shape_text_view(store, sans, too_long, 12, {}, scratch);
  ASSERT_EQ(long_view->size(), too_long.size());
  EXPECT_EQ(long_view->data(), scratch.data());
  EXPECT_EQ(cache().current_entries(), 1u);
  std::vector<ShapedGlyph> unused;
  EXPECT_EQ(shape_text_view(store, 9, "a", 10, {}, unused).error(), FontStoreError::unknown_font_id());
}

// Keys made here differ only in their text: key(1) has the two-byte text "k1", which is why the
// byte count below is 2.
ShapeKey key(int n) { return ShapeKey{0, 0, "k" + std::to_string(n), {}}; }

// The tests use a view of a temporary key only within the same expression, while that key still
// exists.
ShapeKeyView view(const ShapeKey& k) { return {k.font, k.size_bits, k.text, k.features}; }

TEST(ShapeCache, FindAndKeepMissedMatchLookupAndStore) {
  ShapeCache cache;
  const ShapeKey k = key(1);
  EXPECT_EQ(cache.find(view(k)), nullptr);
  std::vector<ShapedGlyph> glyphs(3);
  // To be called after a find that missed. It returns the address of the kept glyphs, the same one
  // that a later find returns.
  const std::vector<ShapedGlyph>* kept = cache.keep_missed(view(k), glyphs);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->size(), 3u);
  EXPECT_EQ(cache.find(view(k)), kept);
  EXPECT_EQ(cache.lookup(k), std::optional<std::vector<ShapedGlyph>>(std::vector<ShapedGlyph>(3)));
  EXPECT_EQ(cache.current_entries(), 1u);
  EXPECT_EQ(cache.current_bytes(), 2u);
  EXPECT_EQ(cache.current_glyphs(), 3u);
  // A different size or feature list is a different key.
  ShapeKey other = k;
  other.features.push_back(ShapeFeature::off("liga"));
  EXPECT_EQ(cache.find(view(other)), nullptr);
  other = k;
  other.size_bits = 1;
  EXPECT_EQ(cache.find(view(other)), nullptr);
  // Past a limit nothing is kept and the glyphs stay with the caller.
  std::vector<ShapedGlyph> too_many(kMaxCachedGlyphs + 1);
  // A null result tells the caller that the glyphs were not taken, so it can go on using its own
  // vector.
  EXPECT_EQ(cache.keep_missed(view(key(2)), too_many), nullptr);
  EXPECT_EQ(too_many.size(), kMaxCachedGlyphs + 1);
  EXPECT_EQ(cache.current_entries(), 1u);
}

TEST(ShapeCache, FindMovesAPreviousEntryBack) {
  ShapeCache cache;
  const std::vector<ShapedGlyph> one = {ShapedGlyph{}};
  // The loop stores 4,097 keys. The first 4,096 fill a generation and the last one rotates it,
  // leaving a single entry in the current one.
  for (int i = 0; i <= static_cast<int>(kMaxGenerationEntries) + 1; ++i) cache.store(key(i), one);
  ASSERT_EQ(cache.previous_entries(), 4096u);
  // Looking up an old key moves it instead of copying it: the previous generation falls to 4,095
  // entries and the current one rises to 2.
  const std::vector<ShapedGlyph>* moved = cache.find(view(key(7)));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(*moved, one);
  EXPECT_EQ(cache.previous_entries(), 4095u);
  EXPECT_EQ(cache.current_entries(), 2u);
}

TEST(ShapeCache, RotatesPastTheEntryLimitAndMovesHitsBack) {
  ShapeCache cache;
  const std::vector<ShapedGlyph> one = {ShapedGlyph{}};
  // The bound is inclusive, so this stores one entry more than the constant and fills the
  // generation without rotating it.
  for (int i = 0; i <= static_cast<int>(kMaxGenerationEntries); ++i) cache.store(key(i), one);
  EXPECT_EQ(cache.current_entries(), 4096u);
  cache.store(key(5000), one);  // the 4,097th rotates first
  EXPECT_EQ(cache.previous_entries(), 4096u);
  EXPECT_EQ(cache.current_entries(), 1u);
  ASSERT_TRUE(cache.lookup(key(7)));
  EXPECT_EQ(cache.previous_entries(), 4095u);
  EXPECT_EQ(cache.current_entries(), 2u);
  EXPECT_FALSE(cache.lookup(key(6000)));
}

TEST(ShapeCache, HitInPreviousWhileCurrentIsFullRotatesFirst) {
  ShapeCache cache;
  const std::vector<ShapedGlyph> one = {ShapedGlyph{}};
  for (int i = 0; i < 8192; ++i) cache.store(key(i), one);  // 0..4095 previous, 4096..8191 current
  ASSERT_EQ(cache.previous_entries(), 4096u);
  ASSERT_EQ(cache.current_entries(), 4096u);
  // Moving the hit back needs room, so the full current generation becomes the previous one first.
  // Key 3 survives as the only current entry, while key 4 goes with the old generation.
  ASSERT_TRUE(cache.lookup(key(3)));
  EXPECT_EQ(cache.current_entries(), 1u);  // the old previous is gone
  EXPECT_EQ(cache.previous_entries(), 4096u);
  EXPECT_TRUE(cache.lookup(key(3)));
  EXPECT_FALSE(cache.lookup(key(4)));
}

TEST(ShapeCache, RefusesResultsPastItsLimits) {
  ShapeCache cache;
  cache.store(key(1), std::vector<ShapedGlyph>(kMaxCachedGlyphs + 1));
  ShapeKey many_features = key(2);
  // This entry has no glyphs, so the feature count alone is what refuses it.
  many_features.features.assign(kMaxCachedFeatures + 1, ShapeFeature::off("liga"));
  cache.store(many_features, {});
  EXPECT_EQ(cache.current_entries(), 0u);
  // Exactly the limit is still accepted.
  cache.store(key(3), std::vector<ShapedGlyph>(kMaxCachedGlyphs));
  EXPECT_EQ(cache.current_glyphs(), kMaxCachedGlyphs);
}

TEST(ShapeCache, RotatesOnGlyphTotals) {
  ShapeCache cache;
  // Fifteen entries hold 983,040 glyphs, just under the total allowed. The sixteenth would make
  // 1,048,576, so the generation rotates before it is stored, although the entry count is far from
  // its own limit.
  for (int i = 0; i < 15; ++i) cache.store(key(i), std::vector<ShapedGlyph>(65536));
  EXPECT_EQ(cache.current_glyphs(), 15u * 65536);
  cache.store(key(99), std::vector<ShapedGlyph>(65536));  // 16 × 65,536 > 1,000,000
  EXPECT_EQ(cache.previous_entries(), 15u);
  EXPECT_EQ(cache.current_entries(), 1u);
}

}  // namespace
}  // namespace vmq::text

/*
 * Covers the stage between prepared runs and placed glyphs. The fixture registers a face with
 * known widths, and measure_paragraph_pieces splits runs into pieces that carry a width, a UTF-16
 * span, break marks and glyphs. build_glyph_runs then joins neighbouring pieces into runs for
 * display, given optional advances, a position and a scale. Pieces point into the text of the runs
 * they came from, so those runs must outlive them. The last test checks the direction classes on
 * their own.
 */
#include <gtest/gtest.h>

#include <bit>

#include "text/metrics/family_metrics.h"
#include "text/pieces/direction.h"
#include "text/pieces/measured_piece.h"
#include "text/support/unicode.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

// The test face at 7.5 pt = 10 px: a 5 px, A 6 px, space and i 2.5 px.
class Pieces : public ::testing::Test {
 protected:
  void SetUp() override {
    must_register(store, "Test", test_face("test_sans.ttf"));
    // The face must be registered first, because the style is looked up in the store by family
    // name.
    style = testing::style_of(store, "Test", 7.5f);
  }
  // The pieces stay valid until the next call.
  const std::vector<MeasuredPiece>& measure(std::vector<ResolvedRun> runs_in, float font_scale = 1) {
    // The runs move into the fixture because each piece's text is a view into theirs; a local
    // would leave the pieces dangling after the return.
    runs = std::move(runs_in);
    auto pieces = measure_paragraph_pieces(store, runs, font_scale);
    EXPECT_TRUE(pieces.ok());
    measured = pieces.ok() ? std::move(*pieces) : MeasuredPieces{};
    return measured.pieces;
  }
  static std::string texts(const std::vector<MeasuredPiece>& pieces) {
    std::string out;
    // Brackets make the piece boundaries visible, so one comparison checks both the text and the
    // cuts.
    for (const auto& p : pieces) out += "[" + std::string(p.text) + "]";
    return out;
  }

  FontStore store;
  ResolvedRunStyle style;
  std::vector<ResolvedRun> runs;
  MeasuredPieces measured;
};

TEST_F(Pieces, ClustersTabsAndLineFeeds) {
  // The run starts at 10, so the four one-unit pieces cover 10 to 14. A tab gets no width or
  // glyphs here but allows a break after it, while the line feed forces one.
  const auto& pieces = measure({{"a\tb\n", style, 10}});
  EXPECT_EQ(texts(pieces), "[a][\t][b][\n]");
  EXPECT_TRUE(pieces[1].isTab);
  EXPECT_TRUE(pieces[1].breakAfter);
  EXPECT_FALSE(pieces[1].mandatoryAfter);
  EXPECT_EQ(pieces[1].width, 0);
  EXPECT_TRUE(pieces[1].glyphs.empty());
  EXPECT_TRUE(pieces[3].mandatoryAfter);
  EXPECT_EQ(pieces[3].start, 13u);
  EXPECT_EQ(pieces[3].end, 14u);
  EXPECT_FLOAT_EQ(pieces[0].width, 5);
  EXPECT_EQ(pieces[0].glyphs.size(), 1u);
  EXPECT_EQ(pieces[0].glyphs[0].cluster, 10u);
}

TEST_F(Pieces, LigatureIsOnePieceUntilLettersAreSpaced) {
  const auto& joined = measure({{"fi", style, 0}});
  ASSERT_EQ(texts(joined), "[fi]");
  EXPECT_FLOAT_EQ(joined[0].width, 7);
  EXPECT_EQ(joined[0].end, 2u);
  ResolvedRunStyle spaced = style;
  spaced.spacing_pt = 1;
  // Both references name the same fixture vector, so the checks on the joined piece have to come
  // before this second call. Letter spacing turns the ligature off, and 1 pt is 96/72, about 1.33
  // px, added after each letter.
  const auto& apart = measure({{"fi", spaced, 0}});
  ASSERT_EQ(texts(apart), "[f][i]");
  EXPECT_FLOAT_EQ(apart[0].trailingSpace, 96.0f / 72);
  EXPECT_FLOAT_EQ(apart[0].width, 5 + 96.0f / 72);
}

TEST_F(Pieces, ReferenceWidthsReplaceShapedOnes) {
  ResolvedRunStyle verdana = style;
  // The override supplies widths as a fraction of the font size: 0.684 of 13.333 px makes "A"
  // about 9.12 px wide, whatever the test face says. Characters without an entry keep their shaped
  // width.
  verdana.entry.advance_override = find_family_metrics("verdana", false, false);
  verdana.size_pt = 10;  // 13.333 px
  const auto& pieces = measure({{"A\u4e00a", verdana, 0}});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_NEAR(pieces[0].width, 0.684f * 40 / 3, 1e-4);
  EXPECT_NEAR(pieces[1].width, 40.0f / 3, 1e-4);  // U+4E00 has no reference: its own width
  EXPECT_NEAR(pieces[2].width, 0.5f * 40 / 3, 1e-4);   // the row knows no "a"
}

TEST_F(Pieces, NegativeSpacingNeverGoesBelowZero) {
  ResolvedRunStyle tight = style;
  tight.spacing_pt = -15;  // -20 px
  const auto& pieces = measure({{"A", tight, 0}});
  // The letter is 6 px wide, so the -20 px of spacing is cut to -6 and the width ends at exactly
  // 0.
  EXPECT_FLOAT_EQ(pieces[0].trailingSpace, -6);
  EXPECT_FLOAT_EQ(pieces[0].width, 0);
  tight.spacing_pt = 3;
  // 3 pt is 4 px, and the scale of 0.5 halves it to 2 px.
  const auto& scaled = measure({{"A", tight, 0}}, 0.5f);  // spacing follows the autofit scale
  EXPECT_FLOAT_EQ(scaled[0].trailingSpace, 2);
}

TEST_F(Pieces, Utf16SpansAndBreakMarks) {
  const auto& pieces = measure({{"a \U0001F600", style, 0}, {"b c", style, 4}});
  ASSERT_EQ(texts(pieces), "[a][ ][\U0001F600][b][ ][c]");
  EXPECT_EQ(pieces[2].start, 2u);
  EXPECT_EQ(pieces[2].end, 4u);  // a surrogate pair counts two units
  EXPECT_TRUE(pieces[1].breakAfter);
  EXPECT_FALSE(pieces[0].breakAfter);
  EXPECT_FALSE(pieces[3].breakAfter);  // no break inside "\U0001F600b"
  EXPECT_EQ(pieces[3].runIndex, 1u);
  // The end of the paragraph counts as a forced break even without a line feed.
  EXPECT_TRUE(pieces[5].mandatoryAfter);
}

// Every piece's UTF-16 span is where its characters sit in its run, in
// ASCII segments and in segments with longer characters alike.
TEST_F(Pieces, Utf16SpansFollowTheText) {
  const std::vector<std::string> texts_in = {
      "plain words here", "caf\u00e9 au lait", "x\U0001F600y z", "tab\tthen \u00fcber", "\u4e2d\u6587 and ASCII",
      "a\nb\u00e9\tc",
  };
  for (const std::string& text : texts_in) {
    // A start other than zero shows whether each span includes the run's own offset.
    const uint32_t run_start = 7;
    const auto& pieces = measure({{text, style, run_start}});
    ASSERT_FALSE(pieces.empty()) << text;
    uint32_t next = run_start;
    for (const MeasuredPiece& p : pieces) {
      // Subtracting the pointers gives a byte offset only because the piece's text lies inside the
      // fixture's copy of the run.
      const size_t at = static_cast<size_t>(p.text.data() - runs[0].text.data());
      EXPECT_EQ(p.start, run_start + utf16_length(std::string_view(runs[0].text).substr(0, at))) << text;
      EXPECT_EQ(p.end, p.start + utf16_length(p.text)) << text;
      EXPECT_EQ(p.start, next) << text;  // no gap, no overlap
      next = p.end;
    }
    EXPECT_EQ(next, run_start + utf16_length(text)) << text;
  }
}

TEST_F(Pieces, ShapingFailureIsAFontError) {
  must_register(store, "Bare", test_face("no_glyphs.ttf"));
  ResolvedRunStyle bare = testing::style_of(store, "Bare", 10);
  // The runs are set directly because the measure helper expects success. Registering this face
  // works; the failure appears only when its text is shaped.
  runs = {{"a", bare, 0}};
  auto result = measure_paragraph_pieces(store, runs, 1);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, display::LayoutErrorKind::FontError);
  EXPECT_TRUE(result.error().text.starts_with("font parse error: ")) << result.error().text;
}

TEST_F(Pieces, RunsJoinByStyleSpanAndDirection) {
  ResolvedRunStyle red = style;
  red.color = "#FF0000";
  const auto& pieces = measure({{"ab\n", style, 0}, {"c", style, 3}, {"d", red, 4}, {"e \u05d0\u05d1 f", red, 5}});
  // a b | LF skipped | c starts one unit after the run's end | d, e: red; Hebrew
  // starts its own run; the space after it joins it.
  auto glyph_runs = build_glyph_runs(pieces, 0, pieces.size(), {}, 100, 50, 1);
  std::vector<std::string> run_texts;
  for (const auto& r : glyph_runs) run_texts.push_back(r.text);
  // "de " spans two source runs because style and direction match and the second starts at 5, just
  // where "d" ends. "c" has the same style as "ab" but starts at 3 while "ab" ends at 2, so it
  // stands alone.
  EXPECT_EQ(run_texts, (std::vector<std::string>{"ab", "c", "de ", "\u05d0\u05d1 ", "f"}));
  EXPECT_FLOAT_EQ(glyph_runs[0].x, 100);
  EXPECT_FLOAT_EQ(glyph_runs[0].width, 10);
  EXPECT_FLOAT_EQ(glyph_runs[1].x, 110);  // the line feed advances nothing
  EXPECT_EQ(glyph_runs[1].start, 3u);
  EXPECT_FLOAT_EQ(glyph_runs[0].glyphs[1].x, 105);
  EXPECT_FLOAT_EQ(glyph_runs[0].glyphs[1].yOffset, 50);
  EXPECT_EQ(glyph_runs[2].color, "#FF0000");
}

// A run's glyph list has the capacity appending its glyphs one by one gives
// (the line cache's cost counts it), with or without a caller's buffer.
TEST_F(Pieces, RunGlyphCapacityOfOneByOneAppends) {
  ResolvedRunStyle red = style;
  red.color = "#FF0000";
  // The lengths sit on and just past powers of two, where growth by doubling shows: 8 glyphs need
  // a capacity of 8, but 9 need 16 and 17 need 32.
  for (size_t length : {1u, 2u, 3u, 5u, 8u, 9u, 17u}) {
    const std::string word(length, 'a');
    const auto& pieces = measure({{word, style, 0}, {"bb" + word, red, static_cast<uint32_t>(length)}});
    std::vector<display::PlacedGlyph> scratch(3);  // stale contents are dropped
    const auto with_buffer = build_glyph_runs(pieces, 0, pieces.size(), {}, 0, 0, 1, scratch);
    const auto without = build_glyph_runs(pieces, 0, pieces.size(), {}, 0, 0, 1);
    ASSERT_EQ(with_buffer, without);
    ASSERT_EQ(with_buffer.size(), 2u);
    for (const auto& run : with_buffer) EXPECT_EQ(run.glyphs.capacity(), std::bit_ceil(run.glyphs.size())) << length;
    EXPECT_EQ(with_buffer[0].glyphs.size(), length);
    EXPECT_EQ(with_buffer[1].glyphs.size(), length + 2);
  }
}

TEST_F(Pieces, RunsPlaceGlyphsWithGivenAdvancesAndShift) {
  ResolvedRunStyle spaced = style;
  spaced.spacing_pt = 0.75f;  // 1 px
  spaced.baseline_offset_px = 4;
  const auto& pieces = measure({{"aaa", spaced, 0}});
  // The first piece uses the given advance of 10, the others fall back on their own 6 px (5 plus 1
  // of spacing). The third glyph is therefore at 16, and the run is 10 + 12 - 1 = 21 px wide, as
  // the spacing after the last letter is left out.
  auto runs_out = build_glyph_runs(pieces, 0, 3, {10}, 0, 20, 0.5f);  // fewer advances than pieces
  ASSERT_EQ(runs_out.size(), 1u);
  EXPECT_FLOAT_EQ(runs_out[0].glyphs[1].x, 10);
  EXPECT_FLOAT_EQ(runs_out[0].glyphs[2].x, 10 + pieces[1].width);
  EXPECT_FLOAT_EQ(runs_out[0].width, 10 + 2 * pieces[1].width - pieces[2].trailingSpace);
  // The scale halves the 4 px offset to 2, and the glyphs move up by that much, from 20 to 18.
  EXPECT_FLOAT_EQ(runs_out[0].baselineOffsetPx, 2);
  EXPECT_FLOAT_EQ(runs_out[0].glyphs[0].yOffset, 18);
  // Letter spacing is taken from the measured piece, so this scale does not shrink it a second
  // time.
  EXPECT_FLOAT_EQ(runs_out[0].letterSpacingPx, pieces[0].trailingSpace);
  EXPECT_FLOAT_EQ(runs_out[0].fontSizePx, 4 * 96.0f / 72);  // 7.5 × 0.5 rounds to 4 pt
}

TEST(Direction, FirstStrongCharacter) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"abc", 0}, {"\u05d0bc", 1}, {" .,", 2}, {"", 2}, {"1\u05d0", 0}, {" \u0627", 1},
      {"\u00aa", 0}, {"\u00b2", 0}, {"\u00b1", 2}, {"\U00010900", 1}, {"\u4e00", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(text_direction_class(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vmq::text

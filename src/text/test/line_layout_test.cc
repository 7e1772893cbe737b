#include <gtest/gtest.h>

#include <cmath>

#include "text/lines/line_layout.h"
#include "text/lines/line_layout_cache.h"
#include "text/metrics/family_metrics.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::paragraph_of;
using testing::paragraphs_of;
using testing::test_face;

// The test face at 7.5 pt = 10 px: a 5 px, space 2.5 px, A 6 px; ascent
// 8.9, descent 2, one line 12 px high (1.2 × 10) with the baseline at 9.45.
class LineLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    must_register(store, "Test", test_face("test_sans.ttf"));
    style = testing::style_of(store, "Test", 7.5f);
  }
  ResolvedParagraph para(std::string text, uint32_t start = 0) {
    return paragraph_of({{std::move(text), style, start}});
  }
  LineLayout lay_out(const ResolvedParagraphs& paragraphs, float width, float font_scale = 1, bool stacked = false,
                     bool wrap = true, float x = 0, float y = 0) {
    auto result = break_and_measure_lines(store, paragraphs, {x, y, width, 100}, font_scale, stacked, wrap);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    return result.ok() ? std::move(*result) : LineLayout{};
  }
  LineLayout lay_out(const ResolvedParagraph& p, float width) { return lay_out(paragraphs_of({p}), width); }
  static std::vector<std::pair<uint32_t, uint32_t>> spans(const LineLayout& layout) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& line : layout.lines) out.emplace_back(line.start, line.end);
    return out;
  }
  using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

  FontStore store;
  ResolvedRunStyle style;
};

TEST_F(LineLayoutTest, MonospacedWordsAndTheHyphenRule) {
  VMQ_SYSTEM_FACE(mono, "DejaVu Sans Mono", "Book");
  FontStore mono_store;
  must_register(mono_store, "DejaVu Sans Mono", mono);
  const ResolvedRunStyle mono_style = testing::style_of(mono_store, "DejaVu Sans Mono", 18);
  for (const auto& [text, expected] : {std::pair{"aaaa bbbb", Spans{{0, 5}, {5, 9}}},
                                       std::pair{"abc-123", Spans{{0, 4}, {4, 7}}}}) {
    auto result = break_and_measure_lines(mono_store, paragraphs_of({paragraph_of({{text, mono_style, 0}})}),
                                          {0, 0, 100, 100}, 1, false, true);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(spans(*result), expected) << text;
    EXPECT_NEAR(result->lines[0].height, 28.8f, 1e-4);
    EXPECT_NEAR(result->contentHeight, 57.6f, 1e-4);
  }
}

TEST_F(LineLayoutTest, OneLineItsBoxAndCaretStops) {
  auto layout = lay_out(paragraphs_of({para("aA a", 7)}), 100, 1, false, true, 10, 20);
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto& line = layout.lines[0];
  EXPECT_FLOAT_EQ(line.x, 10);
  EXPECT_FLOAT_EQ(line.y, 20);
  EXPECT_FLOAT_EQ(line.width, 18.5f);
  EXPECT_NEAR(line.height, 12, 1e-5);
  EXPECT_NEAR(line.baseline, 29.45f, 1e-5);
  EXPECT_EQ(line.start, 7u);
  EXPECT_EQ(line.end, 11u);
  std::vector<std::pair<uint32_t, float>> stops;
  for (const auto& s : line.caretStops) stops.emplace_back(s.position, s.x);
  EXPECT_EQ(stops, (std::vector<std::pair<uint32_t, float>>{{7, 10}, {8, 15}, {9, 21}, {10, 23.5f}, {11, 28.5f}}));
  ASSERT_EQ(line.runs.size(), 1u);
  EXPECT_EQ(line.runs[0].text, "aA a");
  EXPECT_NEAR(layout.contentHeight, 12, 1e-5);
}

TEST_F(LineLayoutTest, NothingAndEmptyParagraphs) {
  auto none = lay_out(paragraphs_of({}), 100);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(none.contentHeight, 0);
  ResolvedParagraph empty = para("", 5);
  empty.alignment = display::TextAlign::center;
  empty.marginLeft = 8;
  auto layout = lay_out(empty, 100);
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto& line = layout.lines[0];
  EXPECT_TRUE(line.runs.empty());
  EXPECT_EQ(line.width, 0);
  EXPECT_FLOAT_EQ(line.x, 8);  // x0, whatever the alignment
  ASSERT_EQ(line.caretStops.size(), 1u);
  EXPECT_EQ(line.caretStops[0], (display::CaretStop{5, 8}));
  EXPECT_NEAR(line.height, 12, 1e-5);
  EXPECT_EQ(line.start, 5u);
  EXPECT_EQ(line.end, 5u);
}

TEST_F(LineLayoutTest, FillingBreaksAndOverflow) {
  const struct {
    const char* text;
    float width;
    Spans expected;
  } cases[] = {
      {"aaaaaaaaaa", 22, {{0, 4}, {4, 8}, {8, 10}}},  // no opportunity: cut where it overflows
      {"aaaaaaaaaa", 3, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
      {"aa aa aa", 30, {{0, 6}, {6, 8}}},            // back to the latest allowed break
      {"aa          ", 12, {{0, 12}}},                // trailing spaces never overflow
      {"a\nb", 100, {{0, 2}, {2, 3}}},
      {"ab\n", 100, {{0, 2}, {2, 3}}},                // a final line break shows an empty line
      {"\n", 100, {{0, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(spans(lay_out(para(c.text), c.width)), c.expected) << c.text;
  // Without wrapping only mandatory breaks end lines.
  auto unwrapped = lay_out(paragraphs_of({para("aa aa aa\naa")}), 10, 1, false, false);
  EXPECT_EQ(spans(unwrapped), (Spans{{0, 9}, {9, 11}}));
}

TEST_F(LineLayoutTest, Tabs) {
  ResolvedParagraph p = para("aa\tb");
  p.defaultTabSize = 40;
  p.tabStops = {10.005f};  // at most 0.01 past the position: skipped
  auto layout = lay_out(p, 100);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_FLOAT_EQ(layout.lines[0].caretStops[3].x, 40);
  p.tabStops = {10.02f, 30};
  EXPECT_FLOAT_EQ(lay_out(p, 100).lines[0].caretStops[3].x, 10.02f);
  // A tab is clipped to the room left and never overflows.
  ResolvedParagraph clipped = para("aaaa\tb");
  clipped.defaultTabSize = 40;
  auto narrow = lay_out(clipped, 30);
  EXPECT_EQ(spans(narrow), (Spans{{0, 5}, {5, 6}}));
  EXPECT_FLOAT_EQ(narrow.lines[0].caretStops[5].x, 30);
}

TEST_F(LineLayoutTest, ParagraphSpacing) {
  ResolvedParagraph first = para("a");
  first.spaceBefore = pptx::LineSpacingPoints{7.5};  // 10 px
  first.spaceAfter = pptx::LineSpacingPercent{0.5};  // 0.5 × 1.2 × 10 = 6 px
  ResolvedParagraph second = para("b", 2);
  second.spaceBefore = pptx::LineSpacingPoints{3};    // 4 px
  second.spaceAfter = pptx::LineSpacingPoints{-3};    // negative: 0
  ResolvedParagraphs both = paragraphs_of({first, second});
  auto apart = lay_out(both, 100);
  EXPECT_NEAR(apart.lines[0].y, 0, 1e-5);
  EXPECT_NEAR(apart.lines[1].y, 12 + 6 + 4, 1e-5);
  EXPECT_NEAR(apart.contentHeight, 34, 1e-5);
  both.spaceFirstLastPara = true;
  auto outer = lay_out(both, 100);
  EXPECT_NEAR(outer.lines[0].y, 10, 1e-5);
  EXPECT_NEAR(outer.contentHeight, 44, 1e-5);
}

TEST_F(LineLayoutTest, StackedClusters) {
  auto layout = lay_out(paragraphs_of({para("ab\tc\n")}), 100, 1, true);
  EXPECT_EQ(spans(layout), (Spans{{0, 1}, {1, 2}, {3, 4}}));
}

TEST_F(LineLayoutTest, AlignmentAndJustification) {
  ResolvedParagraph right = para("aaaa");
  right.alignment = display::TextAlign::right;
  EXPECT_FLOAT_EQ(lay_out(right, 100).lines[0].x, 80);
  EXPECT_FLOAT_EQ(lay_out(right, 10).lines[0].x, 0);  // wider than the room: left where it was
  ResolvedParagraph centered = para("aaaa ");
  centered.alignment = display::TextAlign::center;
  EXPECT_FLOAT_EQ(lay_out(centered, 100).lines[0].x, 40);  // trailing space not counted

  ResolvedParagraph just = para("aa aa aa aa");
  just.alignment = display::TextAlign::justify;
  just.alignmentJust = true;
  just.indent = 5;
  auto layout = lay_out(just, 30);
  ASSERT_EQ(spans(layout), (Spans{{0, 6}, {6, 11}}));
  const auto& first = layout.lines[0];
  EXPECT_FLOAT_EQ(first.x, 5);
  // Stretched to the right margin: the one gap takes 30 - 5 - 22.5.
  EXPECT_FLOAT_EQ(first.caretStops[3].x, 5 + 10 + 2.5f + 2.5f);
  EXPECT_FLOAT_EQ(first.caretStops[5].x, 30);
  EXPECT_FLOAT_EQ(first.caretStops[6].x, 30);  // the trailing space gets no advance
  EXPECT_FLOAT_EQ(first.width, 25);
  EXPECT_FLOAT_EQ(layout.lines[1].width, 22.5f);  // the last line is not stretched
  just.alignmentJust = false;  // a distributed kind: laid out like left
  EXPECT_FLOAT_EQ(lay_out(just, 30).lines[0].caretStops[3].x, 5 + 10 + 2.5f);
  ResolvedParagraph forced = para("aa a\naa");
  forced.alignmentJust = true;
  EXPECT_FLOAT_EQ(lay_out(forced, 100).lines[0].width, 17.5f);  // ends in a line break
}

TEST_F(LineLayoutTest, LineSpacingShiftsAndScale) {
  ResolvedParagraph half = para("a");
  half.lineSpacing = pptx::LineSpacingPercent{0.5};
  auto shrunk = lay_out(half, 100).lines[0];
  EXPECT_NEAR(shrunk.height, 6, 1e-5);
  EXPECT_NEAR(shrunk.baseline, 8.9f * 6 / 10.9f, 1e-5);
  ResolvedParagraph twice = para("a");
  twice.lineSpacing = pptx::LineSpacingPercent{2.0};
  auto spread = lay_out(twice, 100).lines[0];
  EXPECT_NEAR(spread.height, 24, 1e-5);
  EXPECT_NEAR(spread.baseline, 8.9f + (24 - 10.9f) / 2, 1e-5);
  ResolvedParagraph points = para("a");
  points.lineSpacing = pptx::LineSpacingPoints{30};
  EXPECT_NEAR(lay_out(points, 100).lines[0].height, 40, 1e-5);
  ResolvedParagraph reduced = para("a");
  reduced.lineSpaceReduction = 0.5f;
  EXPECT_NEAR(lay_out(reduced, 100).lines[0].height, 6, 1e-5);

  ResolvedRunStyle raised = style;
  raised.baseline_offset_px = 5;
  auto super = lay_out(paragraph_of({{"a", style, 0}, {"b", raised, 1}}), 100).lines[0];
  // Shifted ascent 8.9 + 5 passes the line's 8.9 by 5.
  EXPECT_NEAR(super.height, 12 + 5, 1e-5);
  EXPECT_NEAR(super.baseline, 9.45f + 5, 1e-5);
  EXPECT_NEAR(super.runs[1].glyphs[0].yOffset, 9.45f + 5 - 5, 1e-5);

  ResolvedRunStyle nine = style;
  nine.size_pt = nine.metrics_size_pt = 9;
  auto scaled = lay_out(paragraphs_of({paragraph_of({{"a", nine, 0}})}), 100, 0.5f);
  EXPECT_NEAR(scaled.lines[0].height, 1.2f * 5 * 96 / 72, 1e-4);  // 4.5 goes up to 5 pt
}

TEST_F(LineLayoutTest, Bullets) {
  ResolvedParagraph hanging = para("aa");
  hanging.bulletText = "\u2022";
  hanging.bulletStyle = style;
  hanging.marginLeft = 48;
  hanging.indent = -48;
  auto line = lay_out(hanging, 200).lines[0];
  ASSERT_EQ(line.runs.size(), 2u);
  EXPECT_FLOAT_EQ(line.runs[0].x, 0);   // the area's left edge
  EXPECT_FLOAT_EQ(line.runs[1].x, 48);  // the text at the margin
  EXPECT_EQ(line.runs[0].start, 0u);
  EXPECT_EQ(line.runs[0].end, 0u);
  EXPECT_EQ(line.runs[0].glyphs[0].cluster, 0u);
  EXPECT_EQ(line.caretStops.front().x, 48);
  hanging.indent = -100;  // never left of the area
  EXPECT_FLOAT_EQ(lay_out(hanging, 200).lines[0].runs[0].x, 0);
  hanging.indent = -20;
  EXPECT_FLOAT_EQ(lay_out(hanging, 200).lines[0].runs[0].x, 28);

  ResolvedParagraph blank = hanging;
  blank.bulletText = "  ";
  EXPECT_EQ(lay_out(blank, 200).lines[0].runs.size(), 1u);
  ResolvedParagraph empty = para("");
  empty.bulletText = "\u2022";
  empty.bulletStyle = style;
  EXPECT_TRUE(lay_out(empty, 200).lines[0].runs.empty());

  ResolvedParagraph rtl = para("\u05d0\u05d1");
  rtl.rtl = true;
  rtl.bulletText = "a";
  rtl.bulletStyle = style;
  rtl.indent = -10;
  auto rtl_line = lay_out(rtl, 100).lines[0];
  ASSERT_EQ(rtl_line.runs.size(), 2u);
  EXPECT_FLOAT_EQ(rtl_line.runs[0].x, 100 - 5);  // min(110, 100) minus its width
  EXPECT_FLOAT_EQ(rtl_line.runs[0].glyphs[0].x, 95);  // not mirrored
}

TEST_F(LineLayoutTest, RightToLeftLines) {
  ResolvedParagraph hebrew = para("\u05d0\u05d1");  // 5.5 px each
  hebrew.rtl = true;
  auto line = lay_out(hebrew, 100).lines[0];
  ASSERT_EQ(line.runs.size(), 1u);
  // The shaper returns the glyphs in visual order; mirroring reflects them
  // about the line's centre, and the caret stops with them.
  const float axis = 2 * line.x + line.width;
  EXPECT_FLOAT_EQ(line.width, 11);
  std::vector<float> xs;
  for (const auto& g : line.runs[0].glyphs) xs.push_back(g.x);
  EXPECT_EQ(xs, (std::vector<float>{5.5f, 0}));
  EXPECT_FLOAT_EQ(line.caretStops.front().x, axis);  // the line start ends up at the right
  EXPECT_EQ(line.caretStops.back(), (display::CaretStop{2, 0}));

  ResolvedRunStyle other = style;
  other.color = "#123456";
  // Latin runs keep their order and spacing; punctuation between two of them
  // moves with them, and between Latin and Hebrew it is reflected.
  ResolvedParagraph mixed = paragraph_of({{"ab", style, 0}, {",", other, 2}, {"aa", style, 3},
                                          {"\u05d0", other, 5}, {".", style, 6}});
  mixed.rtl = true;
  auto mixed_line = lay_out(mixed, 100).lines[0];
  ASSERT_EQ(mixed_line.runs.size(), 5u);
  const float w = mixed_line.width;  // 10 + 2.5 + 10 + 5.5 + 2.5
  EXPECT_FLOAT_EQ(w, 30.5f);
  EXPECT_FLOAT_EQ(mixed_line.runs[0].x, 8);  // the Latin group starts where its mirror image does
  EXPECT_FLOAT_EQ(mixed_line.runs[1].x, 18);
  EXPECT_FLOAT_EQ(mixed_line.runs[2].x, 20.5f);
  EXPECT_FLOAT_EQ(mixed_line.runs[0].glyphs[1].x, 13);  // order kept
  EXPECT_FLOAT_EQ(mixed_line.runs[3].x, 2.5f);
  EXPECT_FLOAT_EQ(mixed_line.runs[4].x, 0);
  // The stop at the end offset of the last run belongs to it (reflected).
  EXPECT_EQ(mixed_line.caretStops.back(), (display::CaretStop{7, 0}));
}

TEST_F(LineLayoutTest, ErrorsEndTheLayoutUncached) {
  ResolvedRunStyle lost = style;
  lost.entry.face = lost.entry.origin_face = 42;
  auto result = break_and_measure_lines(store, paragraphs_of({paragraph_of({{"a", lost, 0}})}), {0, 0, 100, 100},
                                        1, false, true);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "font error: unknown FontId for this FontStore");
  EXPECT_EQ(store.layout_cache().entries(), 0u);
}

TEST_F(LineLayoutTest, CacheHitsMissesAndRegistration) {
  const ResolvedParagraphs text = paragraphs_of({para("aa aa")});
  auto first = lay_out(text, 100);
  EXPECT_EQ(store.layout_cache().entries(), 1u);
  EXPECT_EQ(lay_out(text, 100), first);
  EXPECT_EQ(store.layout_cache().entries(), 1u);
  // The height of the area takes no part in the key.
  ASSERT_TRUE(break_and_measure_lines(store, text, {0, 0, 100, 555}, 1, false, true).ok());
  EXPECT_EQ(store.layout_cache().entries(), 1u);
  // Changes the key covers.
  lay_out(text, 101);
  lay_out(text, 100, 0.9f);
  lay_out(text, 100, 1, false, false);
  lay_out(text, 100, 1, false, true, 1);
  ResolvedParagraphs tabbed = text;
  tabbed.paragraphs[0].tabStops = {5};
  lay_out(tabbed, 100);
  ResolvedParagraphs bold = text;
  bold.paragraphs[0].runs[0].style.bold = true;
  lay_out(bold, 100);
  EXPECT_EQ(store.layout_cache().entries(), 7u);
  // Styles differing only in which row they reference share a key.
  ResolvedParagraphs row_a = text, row_b = text;
  row_a.paragraphs[0].runs[0].style.entry.advance_override = find_family_metrics("aptos", false, false);
  row_b.paragraphs[0].runs[0].style.entry.advance_override = find_family_metrics("tahoma", false, false);
  lay_out(row_a, 100);
  lay_out(row_b, 100);
  EXPECT_EQ(store.layout_cache().entries(), 8u);
  // Registering a face empties the cache.
  must_register(store, "Another", test_face("test_sans.ttf"));
  EXPECT_EQ(store.layout_cache().entries(), 0u);
  EXPECT_EQ(store.layout_cache().total_cost(), 0u);
  lay_out(text, 100);
  EXPECT_EQ(store.layout_cache().entries(), 1u);
}

TEST(LineLayoutCache, BudgetAndOldestFirstEviction) {
  LineLayoutCache cache;
  LineLayout empty;
  cache.store("", empty);
  EXPECT_EQ(cache.entries(), 1u);
  EXPECT_EQ(cache.total_cost(), 0u);
  // Entries of a little under 8 MiB: two fit the budget, a third does not.
  const std::string big_key(4 * 1024 * 1024 - 100, 'k');
  LineLayout one_line;
  one_line.lines.resize(1);
  const uint64_t cost = LineLayoutCache::cost_of(big_key, one_line);
  EXPECT_EQ(cost, 2 * big_key.size() + 80);  // no caret stops, no runs
  for (char c : {'a', 'b'}) cache.store(std::string(1, c) + big_key, one_line);
  EXPECT_EQ(cache.entries(), 3u);
  cache.store("c" + big_key, one_line);  // past 16 MiB: the oldest go first
  EXPECT_EQ(cache.entries(), 2u);
  EXPECT_FALSE(cache.lookup(""));
  EXPECT_FALSE(cache.lookup("a" + big_key));
  EXPECT_TRUE(cache.lookup("c" + big_key));
  EXPECT_LE(cache.total_cost(), kMaxLayoutCacheCost);
  // Alone over the budget: never stored, nothing evicted.
  cache.store(std::string(kMaxLayoutCacheCost / 2 + 1, 'z'), empty);
  EXPECT_EQ(cache.entries(), 2u);
  // A key already present is not stored again.
  const uint64_t before = cache.total_cost();
  cache.store("c" + big_key, one_line);
  EXPECT_EQ(cache.total_cost(), before);
  cache.clear();
  EXPECT_EQ(cache.entries(), 0u);
  EXPECT_TRUE(cache.usable());
}

}  // namespace
}  // namespace vmq::text

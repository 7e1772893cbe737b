/*
 * Checks the numbers text layout takes from a face: line ascent and descent, the built-in table of
 * family metrics, recognition of symbol families by name, and glyph outlines recorded as commands.
 * Pure functions get hand-made metrics with round values, so each expected result can be worked
 * out by hand. Tests that need a real face register a font in a FontStore of their own, and the id
 * returned by registration is what later calls are given. Nothing is shared between tests, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/font_store/face_record.h"
#include "text/metrics/family_metrics.h"
#include "text/metrics/line_metrics.h"
#include "text/metrics/symbol_font.h"
#include "text/outline/outline_pen.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

// With 1000 units per em, a size of 10 turns each unit into 0.01, so an ascender of 800 reads as 8
// in the expectations below.
FaceMetrics metrics(int16_t ascender, int16_t descender, int16_t gap, uint32_t code_pages = 0) {
  FaceMetrics m;
  m.units_per_em = 1000;
  m.hhea_ascender = ascender;
  m.hhea_descender = descender;
  m.hhea_line_gap = gap;
  m.code_page_range_1 = code_pages;
  return m;
}

// The plain rule adds the line gap to the ascent: (800 + 90) × 10 / 1000 = 8.9. With code page bit
// 17, 18 or 19 set, the extent of 8 + 2 = 10 grows by 0.3 of itself and the extra 3 is split
// evenly, giving 9.5 and 3.5. A size of 5000 is cut to 2184, while zero, negative, infinite and
// NaN sizes give zero metrics.
TEST(LineMetrics, SizesAndEastAsianRule) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    FaceMetrics face;
    float size;
    float ascent, descent;
  } cases[] = {
      {metrics(800, -200, 90), 10, 8.9f, 2},
      {metrics(800, -200, 90, 1u << 18), 10, 9.5f, 3.5f},  // line gap ignored
      {metrics(800, -200, 90, 1u << 17), 10, 9.5f, 3.5f},
      {metrics(800, -200, 90, 1u << 21), 10, 8.9f, 2},  // not an East Asian page
      {metrics(-100, 0, 0, 1u << 19), 10, 0, 0},         // no extent: the plain rule
      {metrics(800, 200, 0), 10, 8, 0},                   // descender above the baseline
      {metrics(800, -200, 90), 5000, 800 * 2.184f + 90 * 2.184f, 200 * 2.184f},
      {metrics(800, -200, 90), 0, 0, 0},
      {metrics(800, -200, 90), -3, 0, 0},
      {metrics(800, -200, 90), inf, 0, 0},
      {metrics(800, -200, 90), std::nanf(""), 0, 0},
  };
  for (const auto& c : cases) {
    const LineMetrics m = line_metrics(c.face, c.size);
    EXPECT_NEAR(m.ascent, c.ascent, 1e-3) << c.size << " " << c.face.code_page_range_1;
    EXPECT_NEAR(m.descent, c.descent, 1e-3);
    // The gap is reported as zero because the plain rule has already put it into the ascent; a
    // caller adding it again would count it twice.
    EXPECT_EQ(m.line_gap, 0);
  }
  // Zero units per em would mean dividing by zero, so the result is the default metrics instead.
  FaceMetrics zero_em = metrics(800, -200, 90);
  zero_em.units_per_em = 0;
  EXPECT_EQ(line_metrics(zero_em, 10), LineMetrics{});
}

// The autofit scale is applied to the point size, which is then rounded to whole points before the
// face's metrics are scaled.
TEST(LineMetrics, RunMetricsUnderAutofitAndOverrides) {
  FontStore store;
  must_register(store, "Test", test_face("test_sans.ttf"));
  ResolvedRunStyle style = testing::style_of(store, "Test", 11);
  // 0.5 × 11 = 5.5 rounds to 6 pt = 8 px.
  EXPECT_NEAR(run_line_metrics(store, style, 0.5f)->ascent, 8 * 0.89f, 1e-4);
  EXPECT_NEAR(run_line_metrics(store, style, 0.01f)->descent, 96.0f / 72 * 0.2f, 1e-4);  // never below 1 pt
  // Halves round up: 9 × 0.5 = 4.5 becomes 5. The next case gives 0.5, which becomes 1, and a
  // scale above 1 does not enlarge the text, so 13 stays 13.
  EXPECT_EQ(scaled_size_pt(9, 0.5f), 5);
  EXPECT_EQ(scaled_size_pt(1, 0.5f), 1);
  EXPECT_EQ(scaled_size_pt(13, 1.5f), 13);

  // A reference row answers without the face, even for an id never registered.
  const FamilyMetrics* consolas = find_family_metrics("consolas", false, false);
  style.entry.vertical_override = consolas;
  style.entry.origin_face = 99;
  style.metrics_size_pt = 7.5f;  // 10 px
  auto from_row = run_line_metrics(store, style, 1);
  ASSERT_TRUE(from_row.ok());
  // The row's line gap joins the ascent just as a face's own does: 743 + 171 = 914 thousandths of
  // an em, or 9.14 at 10 px.
  EXPECT_NEAR(from_row->ascent, (743 + 171) / 100.0f, 1e-4);
  EXPECT_NEAR(from_row->descent, 2.57f, 1e-4);
  // Without the row the origin face has to be looked up, and id 99 now fails. This shows that the
  // success above came from the row alone.
  style.entry.vertical_override = nullptr;
  EXPECT_EQ(run_line_metrics(store, style, 1).error().message(), "font error: unknown FontId for this FontStore");
}

// Case and outer blanks are ignored, but the blank inside the name must match exactly: neither
// dropping it nor doubling it is accepted.
TEST(SymbolFonts, RecognisedByExactName) {
  const struct {
    const char* family;
    std::optional<SymbolFontKind> kind;
  } cases[] = {
      {" Wingdings 2 ", SymbolFontKind::Wingdings2}, {"WINGDINGS", SymbolFontKind::Wingdings},
      {"wingdings 3", SymbolFontKind::Wingdings3},   {"Webdings", SymbolFontKind::Webdings},
      {"wingdings2", std::nullopt},                  {"Wingdings  3", std::nullopt},
      {"", std::nullopt},                            {"Symbol", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(symbol_font_kind(c.family), c.kind) << c.family;
}

TEST(FamilyMetricsTable, EntriesAndGivenRows) {
  // This has to stop the test on failure, because the lines below index entry 103, the last one.
  ASSERT_EQ(family_metrics_table().size(), 104u);
  EXPECT_EQ(family_metrics_table()[0].key, "aptos");
  EXPECT_EQ(family_metrics_table()[103].key, "verdana");
  EXPECT_TRUE(family_metrics_table()[103].bold && family_metrics_table()[103].italic);
  // The four arial black styles share one row.
  const FamilyMetrics* black = find_family_metrics("arial black", false, false);
  // The comparison is of addresses, so it holds only if both lookups return the very same row, not
  // merely equal ones.
  EXPECT_EQ(find_family_metrics("arial black", true, true), black);
  EXPECT_EQ(find_family_metrics("Arial Black", false, false), nullptr);  // keys are lower case
  // Values are thousandths of an em. The descent is negative below the baseline, as in a face's
  // own tables.
  const struct {
    const char* key;
    bool bold;
    int ascent, descent, gap;
    uint16_t space, A, a;
  } rows[] = {
      {"aptos", false, 939, -282, 0, 203, 589, 531},   {"arial black", false, 1101, -310, 0, 333, 778, 667},
      {"consolas", false, 743, -257, 171, 550, 550, 550}, {"helvetica", false, 770, -230, 0, 278, 667, 556},
      {"verdana", true, 1005, -210, 0, 342, 776, 668},
  };
  for (const auto& r : rows) {
    const FamilyMetrics* row = find_family_metrics(r.key, r.bold, false);
    ASSERT_NE(row, nullptr) << r.key;
    EXPECT_TRUE(row->vertical_known);
    EXPECT_EQ(row->ascent, r.ascent);
    EXPECT_EQ(row->descent, r.descent);
    EXPECT_EQ(row->line_gap, r.gap);
    EXPECT_EQ(row->width_of(' '), r.space);
    EXPECT_EQ(row->width_of('A'), r.A);
    EXPECT_EQ(row->width_of('a'), r.a);
  }
  const FamilyMetrics* verdana = find_family_metrics("verdana", false, false);
  EXPECT_EQ(verdana->width_of('A'), 684);
  // A row may know some widths and not others. An absent width is an empty optional, which callers
  // must keep apart from a width of zero.
  EXPECT_EQ(verdana->width_of('a'), std::nullopt);  // unknown
  EXPECT_FALSE(verdana->vertical_known);
  const FamilyMetrics* helvetica = find_family_metrics("helvetica", false, false);
  EXPECT_EQ(helvetica->extra_widths.size(), 121u);
  EXPECT_TRUE(helvetica->width_of(0x20AC));
  EXPECT_FALSE(helvetica->width_of(0x4E00));
  // This code point lies above U+FFFF, so the lookup has to cope with values wider than 16 bits.
  EXPECT_FALSE(helvetica->width_of(0x1F600));
}

// The scale multiplies x coordinates and leaves y alone, for control points as well as end points:
// with a scale of 2, (10, 20) is recorded as (20, 20).
TEST(OutlinePen, RecordsCommandsWithTheHorizontalScale) {
  OutlinePen pen(2);
  pen.move_to(1, 2);
  pen.line_to(10, 20);
  pen.quad_to(1, 1, 3, 3);
  pen.curve_to(1, 2, 3, 4, 5, 6);
  pen.close();
  ASSERT_EQ(pen.commands().size(), 5u);
  EXPECT_EQ(pen.commands()[1], (OutlineCommand{OutlineTag::LineTo, {20, 20}}));
  EXPECT_EQ(pen.commands()[2], (OutlineCommand{OutlineTag::QuadTo, {2, 1, 6, 3}}));
  EXPECT_EQ(pen.commands()[3], (OutlineCommand{OutlineTag::CurveTo, {2, 2, 6, 4, 10, 6}}));
  EXPECT_EQ(pen.commands()[4].tag, OutlineTag::Close);
}

TEST(OutlinePen, DrawsRegisteredGlyphs) {
  FontStore store;
  const FontId id = must_register(store, "Test", test_face("test_sans.ttf"));
  const uint16_t a = *store.glyph_index(id, 'a')->glyph;
  OutlinePen pen;
  // The call returns an error if there is one, so an empty result means the outline was drawn.
  EXPECT_FALSE(draw_glyph_outline(store, id, a, pen));
  // The test face draws every glyph as a box of its width less 50 on each side.
  ASSERT_GE(pen.commands().size(), 5u);
  EXPECT_EQ(pen.commands().front(), (OutlineCommand{OutlineTag::MoveTo, {50, 0}}));
  EXPECT_EQ(pen.commands().back().tag, OutlineTag::Close);
  // Glyph ids start at 0, so the count itself is the first id out of range.
  const unsigned count = store.face(id)->glyph_count();
  EXPECT_EQ(draw_glyph_outline(store, id, count, pen), FontStoreError::glyph_out_of_range(count));
  EXPECT_EQ(draw_glyph_outline(store, 5, 1, pen), FontStoreError::unknown_font_id());
}

}  // namespace
}  // namespace vmq::text

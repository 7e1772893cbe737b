/*
 * Checks how one chart label becomes a text box holding a single line, comparing positions and
 * sizes with numbers worked out from the test face's metrics. The fixture registers the face as
 * regular and bold, request() fills in a plain label, and lay_out() runs the layout and fails the
 * test on an error. Tests change a field or two of the request and read the resulting primitive.
 * The substitution log is shared by the layouts within one test, which is how repeated reports are
 * caught. The last test leaves the fixture out because it needs a store without fonts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drawingml/theme_defaults/default_scheme.h"
#include "render/chart_label/chart_label.h"
#include "text/test/text_test_support.h"

namespace vmq::render {
namespace {

using text::testing::must_register;
using text::testing::test_face;

// The test face: "a" 500 units wide, ascent 890 units with the gap, descent 200.
class ChartLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    must_register(store, "Chart Sans", test_face("test_sans.ttf"));
    // Bold uses the same font file as regular, so glyph widths cannot tell the two apart; the
    // weight test compares the font id kept here.
    bold = must_register(store, "Chart Sans", test_face("test_sans.ttf"), true, false);
  }
  ChartLabelRequest request(std::string text, double size = 10) {
    ChartLabelRequest r;
    r.family = "Chart Sans";
    r.size = size;
    r.text = std::move(text);
    r.color = "#112233";
    r.x = 10;
    r.baseline = 50;
    r.width = 100;
    r.object_id = 3;
    return r;
  }
  display::Primitive lay_out(const ChartLabelRequest& r) {
    auto result = layout_chart_label(context, r);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    return result.ok() ? std::move(*result) : display::Primitive{};
  }
  static const display::TextLine& line(const display::Primitive& p) { return p.text_box()->lines.at(0); }

  text::FontStore store;
  text::FontId bold = 0;
  display::SubstitutionLog log;
  // Refers to store and log instead of holding its own: SetUp registers fonts after this is built,
  // and tests read log after a layout. Both members must stay declared above it.
  ChartLabelContext context{store, {drawingml::default_theme_colors(), {}}, "chart-frame", log};
};

TEST_F(ChartLabelTest, OneParagraphOneLine) {
  auto p = lay_out(request("aa"));
  EXPECT_EQ(p.kind(), "textBox");
  EXPECT_EQ(p.objectId, 3u);
  EXPECT_EQ(p.shapeId, "chart-frame");
  EXPECT_FALSE(p.text_box()->storyId);
  EXPECT_FLOAT_EQ(p.x, 10);
  // The box starts one ascent above the baseline: 890 units at size 10 are 8.9. Adding the descent
  // of 2 gives the height of 10.9.
  EXPECT_FLOAT_EQ(p.y, 50 - 8.9f);
  EXPECT_FLOAT_EQ(p.w, 100);
  EXPECT_FLOAT_EQ(p.h, 10.9f);
  const auto& l = line(p);
  EXPECT_FLOAT_EQ(l.width, 10);
  EXPECT_EQ(l.end, 2u);
  EXPECT_TRUE(l.caretStops.empty());
  ASSERT_EQ(l.runs.size(), 1u);
  EXPECT_EQ(l.runs[0].fontFamily, "Chart Sans");
  EXPECT_EQ(l.runs[0].color, "#112233");
  // One "a" advances 500 units, 5 at size 10, so the second glyph sits at 10 + 5. Glyph positions
  // are absolute, not relative to the box.
  EXPECT_FLOAT_EQ(l.runs[0].glyphs[1].x, 15);
  EXPECT_FLOAT_EQ(l.runs[0].glyphs[1].yOffset, 50);
  const auto& run = p.text_box()->paragraphs[0].runs[0];
  EXPECT_EQ(run.text, "aa");
  // The request's size is in pixels and the paragraph's in points: 10 * 72 / 96 = 7.5.
  EXPECT_FLOAT_EQ(run.fontSizePt, 7.5f);
  EXPECT_EQ(p.text_box()->paragraphs[0].align, display::TextAlign::left);
}

TEST_F(ChartLabelTest, WeightSizesAndNumbers) {
  auto r = request("a");
  r.weight = 599;
  EXPECT_FALSE(line(lay_out(r)).runs[0].bold);
  r.weight = 600;
  auto heavy = line(lay_out(r)).runs[0];
  EXPECT_TRUE(heavy.bold);
  EXPECT_EQ(heavy.fontId, bold);
  // Sizes are held to 1 ... 4096, and NaN counts as the smallest.
  for (const auto& [size, px] : {std::pair{0.0, 1.0f}, {std::nan(""), 1.0f}, {10000.0, 4096.0f}, {-4.0, 1.0f}}) {
    EXPECT_EQ(line(lay_out(request("a", size))).runs[0].fontSizePx, px) << size;
  }
  // An infinite coordinate becomes 0, while a finite one that is too large is cut to 1e12.
  auto far = request("a");
  far.x = INFINITY;
  far.baseline = 1e300;
  auto p = lay_out(far);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(line(p).baseline, 1e12f);
}

TEST_F(ChartLabelTest, CentringAndLetterSpacing) {
  auto centred = request("aa");
  centred.centered = true;
  auto p = lay_out(centred);
  // The text is 10 wide in a box of 100, which leaves (100 - 10) / 2 = 45 on each side.
  EXPECT_FLOAT_EQ(line(p).x, 10 + 45);
  EXPECT_EQ(p.text_box()->paragraphs[0].align, display::TextAlign::center);
  centred.width = 4;  // narrower than the text: starts at x, the box widens
  p = lay_out(centred);
  EXPECT_FLOAT_EQ(line(p).x, 10);
  EXPECT_FLOAT_EQ(p.w, 10);
  auto spaced = request("aaa");
  spaced.letter_spacing = 2;  // between the three clusters, not after the last
  auto sp = lay_out(spaced);
  EXPECT_FLOAT_EQ(line(sp).width, 15 + 4);
  // Two advances of 5 and two gaps of 2 come before the third glyph.
  EXPECT_FLOAT_EQ(line(sp).runs[0].glyphs[2].x, 10 + 14);
  EXPECT_FLOAT_EQ(line(sp).runs[0].letterSpacingPx, 2);
  auto ligature = request("fi");
  ligature.letter_spacing = 1;  // spacing turns ligatures off
  EXPECT_EQ(line(lay_out(ligature)).runs[0].glyphs.size(), 2u);
}

TEST_F(ChartLabelTest, EmptyAndSubstitutedLabels) {
  auto empty = lay_out(request(""));
  EXPECT_EQ(line(empty).width, 0);
  EXPECT_FLOAT_EQ(empty.w, 100);
  auto r = request("a");
  r.family = "Missing Family";
  // Laid out twice on purpose: the same substitution must be logged once.
  lay_out(r);
  lay_out(r);
  ASSERT_EQ(log.substitutions.size(), 1u);
  EXPECT_EQ(log.substitutions[0], (display::FontSubstitution{"Missing Family", "Chart Sans", "chart-frame"}));
  EXPECT_EQ(line(lay_out(r)).runs[0].fontFamily, "Chart Sans");
}

TEST(ChartLabel, NoFaceAtAll) {
  text::FontStore empty;
  display::SubstitutionLog log;
  ChartLabelContext context{empty, {drawingml::default_theme_colors(), {}}, "c", log};
  ChartLabelRequest r;
  r.text = "a";
  EXPECT_EQ(layout_chart_label(context, r).error().message(), "no font has been registered for slide text");
}

}  // namespace
}  // namespace vmq::render

/*
 * Lays out one text frame at a time against a chain of style bodies, then checks the returned
 * layout and what was added to the layout context. A successful frame gives both a returned layout
 * and a text box primitive holding the same lines, so the tests read whichever is handier. The
 * chain points at bodies owned by the fixture, so a change to a body takes effect at the next
 * layout. Primitives and the count of text lines add up in the shared context over a test, and for
 * that reason the helpers look at the newest primitive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pptx/model/package/pptx_package.h"
#include "pptx/model/theme/default_theme.h"
#include "render/text_frame/text_frame_layout.h"
#include "text/test/text_test_support.h"

namespace vmq::render {
namespace {

using text::testing::must_register;
using text::testing::test_face;

// The test face at 7.5 pt: one line is 12 px high, "a" 5 px wide.
class TextFrameTest : public ::testing::Test {
 protected:
  // The paragraphs built below name no font and resolve to Calibri, so the test face is registered
  // under that name. The chain starts with the shape's own body alone, and a test that needs the
  // layout body links it itself.
  void SetUp() override {
    must_register(store, "Calibri", test_face("test_sans.ttf"));
    chain.own_body = &own;
    // No insets unless a test sets them.
    own.inset_left = own.inset_top = own.inset_right = own.inset_bottom = 0;
  }
  static text::LayoutParagraph paragraph(std::string text, double size = 7.5) {
    text::LayoutParagraph p;
    text::LayoutRun run;
    run.text = std::move(text);
    run.style.font_size_pt = size;
    p.runs.push_back(std::move(run));
    return p;
  }
  TextFrameInput input(std::vector<text::LayoutParagraph> paragraphs, float w = 200, float h = 100) {
    TextFrameInput in;
    in.objectId = 4;
    in.shapeId = "s1";
    in.storyId = "story-1";
    in.box[2] = w;
    in.box[3] = h;
    // Pixels per EMU at 96 dpi, which turns an inset of 91440 EMU into 9.6 px.
    in.scaleX = in.scaleY = 1 / 9525.0f;
    in.paragraphs = std::move(paragraphs);
    return in;
  }
  // For frames that must lay out: an error is recorded as a test failure and an empty layout is
  // returned. Tests that expect an error call layout_text_frame themselves.
  display::TextFrameLayout lay_out(const TextFrameInput& in) {
    auto result = layout_text_frame(ctx, in, chain);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    return result.ok() ? std::move(*result) : display::TextFrameLayout{};
  }
  // This and box() need a frame that has already been laid out, since back() of an empty list is
  // undefined.
  const display::Primitive& last() const { return ctx.primitives.back(); }
  const display::TextBoxContent& box() const { return *ctx.primitives.back().text_box(); }

  pptx::PptxPackage package;
  pptx::Theme theme = pptx::default_theme();
  pptx::ThemeFormatScheme format;
  text::FontStore store;
  // Built from the four members above. Members are initialised in the order they are declared, so
  // this one has to stay below them.
  display::LayoutContext ctx{package, theme, format, &store};
  pptx::TextBody own;
  pptx::TextBody layout_body;
  TextStyleChain chain;
};

TEST_F(TextFrameTest, OnePrimitiveWithItsSummary) {
  auto in = input({paragraph("aa a")});
  in.box[0] = 10;
  in.box[1] = 20;
  auto result = lay_out(in);
  ASSERT_EQ(ctx.primitives.size(), 1u);
  EXPECT_EQ(last().kind(), "textBox");
  EXPECT_EQ(last().objectId, 4u);
  EXPECT_EQ(last().shapeId, "s1");
  EXPECT_EQ(box().storyId, "story-1");
  EXPECT_EQ(box().anchor, display::TextAnchor::top);
  ASSERT_EQ(box().lines.size(), 1u);
  // Line positions include the origin of the box. With zero insets the first line starts exactly
  // at its corner.
  EXPECT_FLOAT_EQ(box().lines[0].x, 10);
  EXPECT_FLOAT_EQ(box().lines[0].y, 20);
  ASSERT_EQ(box().paragraphs.size(), 1u);
  EXPECT_EQ(box().paragraphs[0].align, display::TextAlign::left);
  ASSERT_EQ(box().paragraphs[0].runs.size(), 1u);
  EXPECT_EQ(box().paragraphs[0].runs[0].fontFamily, "Calibri");
  EXPECT_EQ(box().paragraphs[0].runs[0].fontSizePt, 7.5f);
  EXPECT_EQ(result.storyId, "story-1");
  EXPECT_EQ(result.lines, box().lines);
  EXPECT_FALSE(result.overflow);
  EXPECT_EQ(ctx.substitutions.label, "s1");
  EXPECT_EQ(ctx.text_line_count, 1u);
}

TEST_F(TextFrameTest, InsetsComeThroughTheChain) {
  // With its own insets cleared, the left one is found as 0 in the layout body. The right one is
  // set in neither body and falls back to the default of 91440 EMU.
  own.inset_left.reset();
  own.inset_right.reset();
  layout_body.inset_left = 0;
  chain.layout_body = &layout_body;
  auto in = input({paragraph("a")});
  // Added to the inset from the chain: 0 + 2 gives a line that starts at 2.
  in.textInsetX = 2;
  lay_out(in);
  EXPECT_FLOAT_EQ(box().lines[0].x, 2);
  // Right alignment shows where the right inset (91440 EMU = 9.6 px) ends.
  auto right = paragraph("a");
  right.alignment = "r";
  lay_out(input({right}));
  // The text ends 9.6 px before the right edge at 200, and the letter is 5 px wide, so it starts
  // at 185.4.
  EXPECT_FLOAT_EQ(box().lines[0].x, 200 - 9.6f - 5);
  // Insets larger than the box leave a text area of 1 px.
  own.inset_left = own.inset_right = 9525 * 500;
  lay_out(input({paragraph("aa aa")}));
  EXPECT_EQ(box().lines.size(), 4u);  // every piece overflows: a, a+space, a, a
}

// A vertical kind swaps width and height about the centre: 200 by 100 at the origin has its centre
// at (100, 50), so the turned box is 100 by 200 at (50, -50). The quarter turn is added to the
// shape's rotation and wrapped at 360, so 350 + 90 gives 80. A vertical flip becomes a half turn,
// 30 + 180 = 210. Kinds are matched by exact case, so "Vert" stays horizontal, as does
// "wordArtVert".
TEST_F(TextFrameTest, VerticalKindsRotationAndTheTurnedBox) {
  const struct {
    const char* vertical;
    float rotation;
    bool flipV;
    float expected_rotation;
    float expected_box[4];
  } cases[] = {
      {"vert", 0, false, 90, {50, -50, 100, 200}},     {"eaVert", 0, false, 90, {50, -50, 100, 200}},
      {"vert270", 0, false, 270, {50, -50, 100, 200}}, {"mongolianVert", 0, false, 90, {50, -50, 100, 200}},
      {"vert", 350, false, 80, {50, -50, 100, 200}},   {"horz", 30, true, 210, {0, 0, 200, 100}},
      {"wordArtVert", 0, false, 0, {0, 0, 200, 100}},  {"Vert", 0, false, 0, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    own.vertical = c.vertical;
    auto in = input({paragraph("a")});
    in.rotationDeg = c.rotation;
    in.flipV = c.flipV;
    auto result = lay_out(in);
    EXPECT_FLOAT_EQ(result.rotationDeg, c.expected_rotation) << c.vertical;
    EXPECT_FLOAT_EQ(last().transform.rotationDeg, c.expected_rotation);
    // The flip is already part of the rotation, and passing it on as well would apply it twice.
    EXPECT_FALSE(last().transform.flipV);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(result.box[i], c.expected_box[i]) << c.vertical << " " << i;
    EXPECT_FLOAT_EQ(last().w, c.expected_box[2]);
  }
  own.vertical.reset();
  auto flipped = input({paragraph("a")});
  flipped.rotationDeg = 30;
  flipped.flipH = true;  // never affects text; the rotation is kept as given
  EXPECT_FLOAT_EQ(lay_out(flipped).rotationDeg, 30);
}

TEST_F(TextFrameTest, AnchoringAndOverflow) {
  std::vector<text::LayoutParagraph> tall(12, paragraph("a"));  // 144 px in a 100 px box
  own.anchor = "b";
  auto bottom = lay_out(input(tall));
  EXPECT_TRUE(bottom.overflow);
  EXPECT_TRUE(box().overflow);
  // Anchored to the bottom, the text sticks out at the top: 100 - 144 = -44.
  EXPECT_NEAR(bottom.lines[0].y, -44, 1e-3);
  // Glyph offsets move along with the line. The baseline lies 9.45 px below the top of a 12 px
  // line.
  EXPECT_NEAR(bottom.lines[0].runs[0].glyphs[0].yOffset, -44 + 9.45f, 1e-3);
  own.vertical_overflow = pptx::TextOverflow::Clip;
  auto clipped = lay_out(input(tall));
  EXPECT_FALSE(clipped.overflow);
  // The anchor is still "b", but clipped text that is too tall starts at the top of the box and is
  // not reported as overflowing.
  EXPECT_NEAR(clipped.lines[0].y, 0, 1e-5);
  own.vertical_overflow.reset();
  own.anchor = "ctr";
  auto centred = lay_out(input({paragraph("a")}, 200, 52));  // slack 40
  EXPECT_NEAR(centred.lines[0].y, 20, 1e-5);
  EXPECT_NEAR(centred.lines[0].baseline, 29.45f, 1e-4);
  EXPECT_EQ(box().anchor, display::TextAnchor::center);
  own.anchor = "just";
  // "just" places the line at the top and does not spread the slack.
  EXPECT_NEAR(lay_out(input({paragraph("a")}, 200, 52)).lines[0].y, 0, 1e-5);
}

TEST_F(TextFrameTest, AutofitScale) {
  own.autofit = pptx::AutofitNormal{0.5, std::nullopt};
  lay_out(input({paragraph("a", 13)}));
  EXPECT_EQ(box().paragraphs[0].runs[0].fontSizePt, 7);  // 6.5 away from zero
  // The line height follows the rounded size and not 6.5: 1.2 × 7 pt is 8.4 pt, or 11.2 px.
  EXPECT_NEAR(box().lines[0].height, 1.2f * 7 * 96 / 72, 1e-4);
  own.autofit = pptx::AutofitNormal{0.05, std::nullopt};
  lay_out(input({paragraph("a", 13)}));
  EXPECT_EQ(box().paragraphs[0].runs[0].fontSizePt, 1);  // 0.1 × 13 rounds to 1
  // This kind of autofit carries no font scale, so the size stays as given.
  own.autofit = pptx::AutofitShape{};
  lay_out(input({paragraph("a", 13)}));
  EXPECT_EQ(box().paragraphs[0].runs[0].fontSizePt, 13);
}

// The lines keep their order in the list and just their positions are mirrored: the first of three
// 12 px lines lands at 24 and the last at 0. The box is square, so turning it does not change the
// room for text.
TEST_F(TextFrameTest, MongolianLinesInReverseOrder) {
  own.vertical = "mongolianVert";
  auto result = lay_out(input({paragraph("a"), paragraph("b"), paragraph("c")}, 200, 200));
  ASSERT_EQ(result.lines.size(), 3u);
  EXPECT_NEAR(result.lines[0].y, 24, 1e-4);
  EXPECT_NEAR(result.lines[1].y, 12, 1e-4);
  EXPECT_NEAR(result.lines[2].y, 0, 1e-4);
  EXPECT_NEAR(result.lines[0].baseline, 24 + 9.45f, 1e-4);
}

TEST_F(TextFrameTest, LineLimitOverTheWholeSlide) {
  // One line below the limit, so the first frame reaches it exactly and is still accepted.
  ctx.text_line_count = display::kMaxTextLines - 1;
  lay_out(input({paragraph("a")}));
  auto failed = layout_text_frame(ctx, input({paragraph("a")}), chain);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "render resource limit exceeded: more than 100000 text lines");
  EXPECT_EQ(ctx.primitives.size(), 1u);  // nothing appended for the failed frame
  // The line that broke the limit has been counted although its frame was refused, so later frames
  // in this context fail too.
  EXPECT_EQ(ctx.text_line_count, display::kMaxTextLines + 1);
}

// The run's effects record in the own body has no shadow, so the search goes on to the default run
// of the layout body's list style, and the shadow there is used.
TEST_F(TextFrameTest, TextShadowFromTheFirstEffectsRecord) {
  drawingml::OuterShadow shadow;
  shadow.color = drawingml::ColorValue{};
  shadow.color->rgb = "000000";
  shadow.distance = 38100;
  shadow.blur_radius = 38100;
  shadow.alignment = "ctr";
  pptx::TextParagraph with_effects;
  pptx::TextRun run;
  run.properties.effects = drawingml::ShapeEffects{};  // a record without a shadow: the body gives none
  with_effects.runs.push_back(run);
  own.paragraphs = {with_effects};
  pptx::ParagraphProperties level;
  level.default_run = pptx::RunProperties{};
  level.default_run->effects = drawingml::ShapeEffects{shadow};
  layout_body.list_style = {level};
  chain.layout_body = &layout_body;
  lay_out(input({paragraph("a")}));
  ASSERT_TRUE(box().textShadow);
  EXPECT_FLOAT_EQ(box().textShadow->blur, 4);
  // 38100 EMU is 4 px. No direction is set, so the whole distance falls on x.
  EXPECT_FLOAT_EQ(box().textShadow->dx, 4);
  // With both effects records gone, no shadow may be left over from the layout before.
  own.paragraphs.clear();
  layout_body.list_style.clear();
  lay_out(input({paragraph("a")}));
  EXPECT_FALSE(box().textShadow);
}

// A separate context with an empty store is used, because the fixture's store already has a face.
// The error comes back before a primitive is added.
TEST_F(TextFrameTest, WithoutAFaceTheNoFontError) {
  text::FontStore empty;
  display::LayoutContext bare{package, theme, format, &empty};
  auto result = layout_text_frame(bare, input({paragraph("a")}), chain);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "no font has been registered for slide text");
  EXPECT_TRUE(bare.primitives.empty());
}

}  // namespace
}  // namespace vmq::render

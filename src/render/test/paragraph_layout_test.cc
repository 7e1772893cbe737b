/*
 * Checks how paragraphs and inherited text properties turn into resolved paragraphs with tabs,
 * margins, alignment, bullets and text offsets. The fixture registers one font and links its own
 * text body into the style chain, so a test sets properties on that body and then runs the layout
 * to see them resolved. The substitution log is shared by the layouts of one test and gathers
 * entries across them. The last test calls the bullet symbol mapping directly, without a layout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "drawingml/theme_defaults/default_scheme.h"
#include "render/text_frame/paragraph_layout.h"
#include "text/test/text_test_support.h"

namespace vmq::render {
namespace {

using text::testing::must_register;
using text::testing::test_face;

// Gives each text its own run at 20 pt, the base size the bullet expectations are worked out from.
// An empty list gives a paragraph without runs.
text::LayoutParagraph paragraph(std::vector<std::string> texts, uint32_t level = 0) {
  text::LayoutParagraph p;
  p.level = level;
  for (auto& t : texts) {
    text::LayoutRun run;
    run.text = std::move(t);
    run.style.font_size_pt = 20;
    p.runs.push_back(std::move(run));
  }
  return p;
}

class ParagraphLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    must_register(store, "Test", test_face("test_sans.ttf"));
    // The chain points at the fixture's body instead of holding a copy, so edits a test makes to
    // it afterwards take effect in the next layout.
    chain.own_body = &own;
  }
  // A failed layout is reported as a test failure, and an empty result then stands in for it so
  // that the call can still return a value.
  text::ResolvedParagraphs lay_out(const std::vector<text::LayoutParagraph>& paragraphs) {
    auto result = layout_paragraphs(store, theme, paragraphs, chain, log);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    return result.ok() ? std::move(*result) : text::ResolvedParagraphs{};
  }
  // Folds success and error into one text, so a limit test can compare both sides of a boundary in
  // the same way.
  std::string failure(const std::vector<text::LayoutParagraph>& paragraphs) {
    auto result = layout_paragraphs(store, theme, paragraphs, chain, log);
    return result.ok() ? "laid out" : result.error().message();
  }
  // One own-body level-0 paragraph with these properties.
  text::ResolvedParagraph with(const pptx::ParagraphProperties& properties, std::vector<std::string> texts = {"x"}) {
    // Replaces the paragraph list alone. A default list style or autofit set earlier on the body
    // still applies.
    own.paragraphs.assign(1, pptx::TextParagraph{});
    own.paragraphs[0].properties = properties;
    auto out = lay_out({paragraph(std::move(texts))});
    return out.paragraphs.empty() ? text::ResolvedParagraph{} : out.paragraphs[0];
  }

  text::FontStore store;
  text::TextTheme theme{drawingml::default_theme_colors(), {}};
  display::SubstitutionLog log;
  pptx::TextBody own;
  TextStyleChain chain;
};

TEST_F(ParagraphLayoutTest, FrameLimitsInTheirOrder) {
  // The byte limit counts all runs together: one byte short of the limit plus one more lands
  // exactly on it and is accepted. The next edit adds a single byte and fails.
  std::vector<text::LayoutParagraph> bytes = {paragraph({std::string(kMaxFrameTextBytes - 1, 'a'), "b"})};
  EXPECT_EQ(failure(bytes), "laid out");
  bytes[0].runs[1].text = "bc";
  EXPECT_EQ(failure(bytes), "render resource limit exceeded: text exceeds 4194304 bytes");
  // Paragraphs without runs hold no bytes, so the paragraph count is the one limit in play. 20000
  // passes and 20001 does not.
  std::vector<text::LayoutParagraph> many(kMaxFrameParagraphs, paragraph({}));
  EXPECT_EQ(failure(many), "laid out");
  many.push_back(paragraph({}));
  EXPECT_EQ(failure(many), "render resource limit exceeded: more than 20000 text paragraphs");
  many.back().runs.assign(1, text::LayoutRun{});
  many.back().runs[0].text = std::string(kMaxFrameTextBytes + 1, 'a');  // bytes are checked first
  EXPECT_EQ(failure(many), "render resource limit exceeded: text exceeds 4194304 bytes");
  // Empty texts keep the byte total at zero, which isolates the run limit.
  std::vector<text::LayoutParagraph> runs = {paragraph(std::vector<std::string>(kMaxFrameRuns, ""))};
  EXPECT_EQ(failure(runs), "laid out");
  runs[0].runs.push_back({});
  EXPECT_EQ(failure(runs), "render resource limit exceeded: more than 100000 text runs");
}

TEST_F(ParagraphLayoutTest, NoParagraphsAndTheSpacingFlag) {
  // The flag comes from the body and must survive even when there is no paragraph to lay out.
  own.space_first_last_para = true;
  auto out = lay_out({});
  EXPECT_TRUE(out.paragraphs.empty());
  EXPECT_TRUE(out.spaceFirstLastPara);
}

TEST_F(ParagraphLayoutTest, TabsMarginsAndDefaultTabSize) {
  pptx::ParagraphProperties props;
  // Stops come back sorted, with the repeated 100000 merged and the negative one dropped. Dividing
  // by 9525 EMU per pixel (914400 per inch at 96 pixels) gives about 10.5 and 21 px.
  props.tab_stops = std::vector<int64_t>{200000, 100000, 100000, -5};
  EXPECT_EQ(with(props).tabStops, (std::vector<float>{100000 / 9525.0f, 200000 / 9525.0f}));
  props.tab_stops.reset();
  // With no explicit stops, a hanging indent adds one at the left margin, so text after a bullet
  // and tab lines up with the wrapped lines. Once the margin is 0, below, the same negative indent
  // adds none.
  props.margin_left = 342900;  // 36 px
  props.indent = -342900;
  auto hanging = with(props);
  EXPECT_EQ(hanging.tabStops, (std::vector<float>{36}));
  EXPECT_FLOAT_EQ(hanging.marginLeft, 36);
  EXPECT_FLOAT_EQ(hanging.indent, -36);
  props.margin_left = 0;
  EXPECT_TRUE(with(props).tabStops.empty());
  // A missing, zero or negative size falls back to one inch, 96 px. Other sizes are converted:
  // 4572000 / 9525 = 480.
  for (const auto& [size, px] : {std::pair<std::optional<int64_t>, float>{std::nullopt, 96}, {0, 96},
                                 {914400, 96}, {4572000, 480}, {-914400, 96}}) {
    pptx::ParagraphProperties tab;
    tab.default_tab_size = size;
    EXPECT_FLOAT_EQ(with(tab).defaultTabSize, px);
  }
}

TEST_F(ParagraphLayoutTest, Alignment) {
  // The three justified variants share one alignment value, and the extra flag tells plain "just"
  // apart from "dist" and "justLow". A missing alignment means left.
  for (const auto& [text, align, just] :
       {std::tuple<std::optional<std::string>, display::TextAlign, bool>{"dist", display::TextAlign::justify, false},
        {"just", display::TextAlign::justify, true}, {"justLow", display::TextAlign::justify, false},
        {"l", display::TextAlign::left, false}, {"ctr", display::TextAlign::center, false},
        {"r", display::TextAlign::right, false}, {std::nullopt, display::TextAlign::left, false}}) {
    pptx::ParagraphProperties props;
    props.alignment = text;
    auto p = with(props);
    EXPECT_EQ(p.alignment, align) << text.value_or("-");
    EXPECT_EQ(p.alignmentJust, just);
  }
  // The paragraph's own alignment wins over the inherited one.
  pptx::ParagraphProperties inherited;
  inherited.alignment = "r";
  own.paragraphs.assign(1, pptx::TextParagraph{});
  own.paragraphs[0].properties = inherited;
  auto p = paragraph({"x"});
  p.alignment = "ctr";
  EXPECT_EQ(lay_out({p}).paragraphs[0].alignment, display::TextAlign::center);
}

TEST_F(ParagraphLayoutTest, LineSpaceReductionFromTheAutofit) {
  // The reduction is held between 0 and 0.9, so 0.95 comes down to 0.9 and -0.2 rises to 0, while
  // 0.25 passes through. Without the upper bound, lines could shrink to almost no height.
  for (const auto& [reduction, expected] : {std::pair{0.95, 0.9f}, {-0.2, 0.0f}, {0.25, 0.25f}}) {
    own.autofit = pptx::AutofitNormal{std::nullopt, reduction};
    EXPECT_FLOAT_EQ(lay_out({paragraph({"x"})}).paragraphs[0].lineSpaceReduction, expected);
  }
  // This kind of autofit carries no line reduction, so the value must be 0 and not a leftover of
  // the loop above.
  own.autofit = pptx::AutofitShape{};
  EXPECT_EQ(lay_out({paragraph({"x"})}).paragraphs[0].lineSpaceReduction, 0);
}

TEST_F(ParagraphLayoutTest, NumberingAndOffsets) {
  pptx::ParagraphProperties numbered;
  numbered.bullet = pptx::BulletAutoNumber{"arabicPeriod", 1, false};
  // Set as the default list style, the numbering reaches all four paragraphs without any
  // properties of their own.
  own.default_list_style = numbered;
  auto out = lay_out({paragraph({"a"}), paragraph({"bc"}), paragraph({}), paragraph({"d"})});
  ASSERT_EQ(out.paragraphs.size(), 4u);
  EXPECT_EQ(out.paragraphs[0].bulletText, "1.");
  EXPECT_EQ(out.paragraphs[1].bulletText, "2.");
  EXPECT_FALSE(out.paragraphs[2].bulletText);  // no text: no number, no count
  EXPECT_FALSE(out.paragraphs[2].bulletStyle);
  EXPECT_EQ(out.paragraphs[3].bulletText, "3.");
  // Offsets run through the whole frame in UTF-16 units, with one unit between paragraphs. "a"
  // takes 0 and its break 1, "bc" starts at 2 and its break is 4, the empty paragraph starts at 5
  // and "d" at 6. The empty paragraph still comes back with a run to hold its offset.
  EXPECT_EQ(out.paragraphs[1].runs[0].utf16Start, 2u);
  EXPECT_EQ(out.paragraphs[2].runs[0].utf16Start, 5u);
  EXPECT_EQ(out.paragraphs[3].runs[0].utf16Start, 6u);
  ASSERT_TRUE(out.paragraphs[0].bulletStyle);
  EXPECT_EQ(out.paragraphs[0].bulletStyle->size_pt, 20);
}

TEST_F(ParagraphLayoutTest, BulletSizeColourAndSymbolFonts) {
  pptx::ParagraphProperties props;
  props.bullet = pptx::BulletCharacter{"l"};
  // The percentage applies to the 20 pt text, giving 30 pt glyphs, while the metrics size stays at
  // 20.
  props.bullet_size = pptx::BulletSize::percent(1.5);
  props.bullet_color = pptx::BulletColor(std::in_place_index<pptx::BulletColor::kColor>, drawingml::ColorValue{});
  std::get<pptx::BulletColor::kColor>(*props.bullet_color).rgb = "00ff00";
  props.bullet_font = pptx::BulletFont::typeface("Wingdings");
  auto p = with(props);
  EXPECT_EQ(p.bulletText, "\u25cf");
  EXPECT_EQ(p.bulletStyle->size_pt, 30);
  EXPECT_EQ(p.bulletStyle->metrics_size_pt, 20);
  EXPECT_EQ(p.bulletStyle->color, "#00FF00");
  EXPECT_EQ(p.bulletStyle->family, "Wingdings");
  // A symbol bullet is no substitution worth noting (the runs' Calibri is).
  auto noted = [&](const std::string& family) {
    return std::any_of(log.substitutions.begin(), log.substitutions.end(),
                       [&](const display::FontSubstitution& s) { return s.requested == family; });
  };
  EXPECT_FALSE(noted("Wingdings"));
  EXPECT_TRUE(noted("Calibri"));
  // Point sizes are capped at 4096. In the same layout, "z" has no entry in the symbol table and
  // falls back to the plain bullet.
  props.bullet_size = pptx::BulletSize::points(5000);
  props.bullet = pptx::BulletCharacter{"z"};
  p = with(props);
  EXPECT_EQ(p.bulletText, "\u2022");
  EXPECT_EQ(p.bulletStyle->size_pt, 4096);
  props.bullet = pptx::BulletCharacter{"l"};
  // Arial is not a symbol font, so the letter stays an "l" and the substitution is logged as for
  // ordinary text.
  props.bullet_font = pptx::BulletFont::typeface("Arial");
  EXPECT_EQ(with(props).bulletText, "l");
  EXPECT_TRUE(noted("Arial"));
  // A theme reference is resolved before the symbol test.
  drawingml::ThemeFontView minor{"Wingdings", "", "", {}};
  theme.fonts.minor = minor;
  props.bullet_font = pptx::BulletFont::typeface("+mn-lt");
  EXPECT_EQ(with(props).bulletText, "\u25cf");
}

TEST(BulletSymbols, Tables) {
  EXPECT_EQ(map_bullet_symbols("l\uf06cnsq", text::SymbolFontKind::Wingdings), "\u25cf\u25cf\u25a0\u2666\u2022");
  EXPECT_EQ(map_bullet_symbols("\u2013 ", text::SymbolFontKind::Wingdings), "\u2013 ");  // outside the ranges
  EXPECT_EQ(map_bullet_symbols("\u00b8", text::SymbolFontKind::Wingdings2), "\u25ca");
  EXPECT_EQ(map_bullet_symbols("\u0087", text::SymbolFontKind::Wingdings3), "\u25b2");
  EXPECT_EQ(map_bullet_symbols("gn", text::SymbolFontKind::Webdings), "\u25a0\u25cf");
}

}  // namespace
}  // namespace vmq::render

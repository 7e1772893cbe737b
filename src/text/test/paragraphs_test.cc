/*
 * Covers the steps that turn a slide's text model into runs ready for shaping. The first tests
 * call plain functions that collect paragraphs and fill in fields, resolve run properties against
 * the theme colours, and parse bullet JSON from view rows. The fixture then feeds layout runs
 * through prepare_paragraph_runs, which takes faces from a FontStore, applies capitals, cuts by
 * direction and records UTF-16 starts. The offset goes into that call and comes back advanced, so
 * a caller can carry the count on from one call to the next.
 */
#include <gtest/gtest.h>

#include "drawingml/theme_defaults/default_scheme.h"
#include "text/paragraphs/layout_paragraph.h"
#include "text/paragraphs/run_preparation.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

// Without a field type the run is ordinary text; with one, the text is a placeholder that
// collection may replace.
pptx::TextRun model_run(std::string text, std::optional<std::string> field = std::nullopt) {
  pptx::TextRun run;
  run.text = std::move(text);
  run.field_type = std::move(field);
  return run;
}

TEST(CollectLayoutParagraphs, FieldsAndParagraphSettings) {
  pptx::TextParagraph p;
  p.properties.alignment = "ctr";
  p.properties.level = 2;
  p.properties.bullet = pptx::BulletAutoNumber{"romanLcParenR", 3, true};
  // The field type must match "slidenum" exactly: a capital letter or a trailing space makes it a
  // different type, and the run then keeps its stored "#".
  p.runs = {model_run("#", "slidenum"), model_run("#", "Slidenum"), model_run("#", "slidenum "),
            model_run("x", "datetime1")};
  const auto colors = drawingml::default_theme_colors();
  // Zero and negative slide numbers are written as plain decimals, not treated as missing.
  for (const auto& [number, text] : {std::pair<int64_t, const char*>{7, "7"}, {0, "0"}, {-12, "-12"}}) {
    auto out = collect_layout_paragraphs({p}, number, colors);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].runs[0].text, text);
    EXPECT_EQ(out[0].runs[1].text, "#");
    EXPECT_EQ(out[0].runs[2].text, "#");
    EXPECT_EQ(out[0].runs[3].text, "x");
    EXPECT_EQ(out[0].alignment, "ctr");
    EXPECT_EQ(out[0].level, 2u);
    EXPECT_EQ(out[0].bullet, p.properties.bullet);
  }
  // A paragraph without runs still yields an entry, and its alignment stays unset instead of
  // getting a default.
  pptx::TextParagraph bare;
  auto out = collect_layout_paragraphs({bare}, 1, colors);
  EXPECT_TRUE(out[0].runs.empty());
  EXPECT_FALSE(out[0].alignment);
}

TEST(CollectLayoutParagraphs, HyperlinkColourAndUnderline) {
  const auto colors = drawingml::default_theme_colors();
  pptx::RunProperties link;
  // The relationship id alone is enough to give a run the link colour and a single underline; the
  // size passes through untouched.
  link.hyperlink_relationship_id = "rId3";
  link.font_size_pt = 12;
  auto plain = resolve_run_properties(link, colors);
  EXPECT_EQ(plain.color, "#0563C1");
  EXPECT_EQ(plain.underline, "sng");
  EXPECT_EQ(plain.font_size_pt, 12);
  // The run's own values win over the link look. Hex digits come back in upper case with a leading
  // "#", and "none" counts as a value of its own, so it keeps the link underline away.
  link.color = drawingml::ColorValue{};
  link.color->rgb = "ff0000";
  link.underline = "none";
  auto own = resolve_run_properties(link, colors);
  EXPECT_EQ(own.color, "#FF0000");
  EXPECT_EQ(own.underline, "none");
  pptx::RunProperties unresolved;
  unresolved.color = drawingml::ColorValue{};  // resolves to nothing
  EXPECT_FALSE(resolve_run_properties(unresolved, colors).color);
}

TEST(ParseParagraphBullets, BulletTexts) {
  // Numbered bullets need a whole startAt within range: -1, 1.5 and 4294967296 (2 to the 32nd, one
  // past the largest unsigned 32-bit value) all give no bullet, while a missing restart means
  // false. A repeated key, text after the closing brace, a missing or unknown type and JSON that
  // is not an object are refused as well.
  const struct {
    std::optional<std::string> json;
    std::optional<pptx::Bullet> bullet;
  } cases[] = {
      {R"({"type":"autoNumber","scheme":"arabicPeriod","startAt":1})", pptx::BulletAutoNumber{"arabicPeriod", 1, false}},
      {R"({"type":"autoNumber","scheme":"alphaLcParenR","startAt":4,"restart":true})",
       pptx::BulletAutoNumber{"alphaLcParenR", 4, true}},
      {R"({"type":"autoNumber","scheme":"arabicPeriod"})", std::nullopt},
      {R"({"type":"autoNumber","scheme":"arabicPeriod","startAt":-1})", std::nullopt},
      {R"({"type":"autoNumber","scheme":"arabicPeriod","startAt":1.5})", std::nullopt},
      {R"({"type":"autoNumber","scheme":"arabicPeriod","startAt":4294967296})", std::nullopt},
      {R"({"type":"none"})", pptx::BulletNone{}},
      {R"({"type":"none","color":"red"})", pptx::BulletNone{}},  // other keys are ignored
      {R"({"type":"character","value":"-","value":"+"})", std::nullopt},
      {R"({"type":"character","value":"-"})", pptx::BulletCharacter{"-"}},
      {R"({"type":"character"})", std::nullopt},
      {R"({"type":"character","value":"-"} x)", std::nullopt},
      {R"({"type":"picture"})", std::nullopt},
      {R"({"value":"-"})", std::nullopt},
      {"null", std::nullopt},
      {"[]", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    pptx::ParagraphView row;
    row.bullet_json = c.json;
    // The remaining fields hold real values in each case, to show that unusable bullet JSON costs
    // the paragraph its bullet and nothing else.
    row.alignment = "r";
    row.level = 1;
    row.runs = {{"x", {}}};
    auto out = parse_paragraph_bullets({row});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bullet, c.bullet) << c.json.value_or("(none)");
    EXPECT_EQ(out[0].alignment, "r");
    EXPECT_EQ(out[0].level, 1u);
    EXPECT_EQ(out[0].runs, row.runs);
  }
}

class RunPreparationTest : public ::testing::Test {
 protected:
  void SetUp() override { must_register(store, "Test", test_face("test_sans.ttf")); }
  std::vector<ResolvedRun> prepare(std::vector<LayoutRun> runs, RunPreparation preparation = {},
                                   uint32_t start = 0) {
    // The member is reset on each call and then advanced by the code under test, so a test can
    // read where the paragraph ended. A status that converts to true is an error.
    offset = start;
    std::vector<ResolvedRun> out;
    auto status = prepare_paragraph_runs(store, theme, runs, preparation, log, offset, out);
    EXPECT_FALSE(status) << (status ? status->message() : "");
    return out;
  }
  static LayoutRun run(std::string text, std::optional<pptx::TextCaps> caps = std::nullopt) {
    LayoutRun r;
    r.text = std::move(text);
    r.style.caps = caps;
    r.style.font_size_pt = 10;
    return r;
  }

  FontStore store;
  TextTheme theme{drawingml::default_theme_colors(), {}};
  display::SubstitutionLog log;
  uint32_t offset = 0;
};

TEST_F(RunPreparationTest, AllCapitalsAndTheNextRunsOffset) {
  auto out = prepare({run("stra\u00dfe", pptx::TextCaps::All), run("x")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, "STRASSE");
  EXPECT_EQ(out[0].utf16Start, 0u);
  EXPECT_EQ(out[1].utf16Start, 6u);  // six source units, not seven
  EXPECT_EQ(offset, 7u);
}

TEST_F(RunPreparationTest, TurkicUpperCase) {
  pptx::RunProperties turkish;
  // With no language on the run itself, the one from the default run decides. Turkish and
  // Azerbaijani, in either letter case, give the dotted capital for "i"; the bare "t" shows that a
  // mere prefix of "tr" does not match.
  for (const auto& [language, expected] : {std::pair<std::optional<std::string>, const char*>{"tr-TR", "\u0130I"},
                                           {"AZ", "\u0130I"}, {"en-US", "II"}, {"t", "II"}, {std::nullopt, "II"}}) {
    turkish.language = language;
    RunPreparation preparation;
    // This is a pointer to a local, so the properties must outlive the prepare call.
    preparation.default_run = &turkish;
    EXPECT_EQ(prepare({run("i\u0131", pptx::TextCaps::All)}, preparation)[0].text, expected);
  }
}

TEST_F(RunPreparationTest, SmallCapitals) {
  // The capital keeps the full 10 pt, and the lower-case rest is raised to capitals at 80 percent,
  // 8 pt. The metrics size stays at 10 for the reduced part. With a start of 3, "H" sits at 3 and
  // "ELLO" at 4.
  auto out = prepare({run("Hello", pptx::TextCaps::Small)}, {}, 3);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, "H");
  EXPECT_EQ(out[0].style.size_pt, 10);
  EXPECT_EQ(out[1].text, "ELLO");
  EXPECT_FLOAT_EQ(out[1].style.size_pt, 8);
  EXPECT_EQ(out[1].style.metrics_size_pt, 10);
  EXPECT_EQ(out[0].utf16Start, 3u);
  EXPECT_EQ(out[1].utf16Start, 4u);
}

TEST_F(RunPreparationTest, DirectionCutsOnlyInRightToLeftParagraphs) {
  // A space stays with the text before it, and the digits leave the Hebrew run. From offset 10,
  // "ab " takes 3 units and the two letters with their space take 3 more, which gives starts of
  // 10, 13 and 16.
  const LayoutRun mixed = run("ab \u05d0\u05d1 12");
  RunPreparation rtl;
  rtl.rtl = true;
  auto out = prepare({mixed}, rtl, 10);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].text, "ab ");
  EXPECT_EQ(out[1].text, "\u05d0\u05d1 ");
  EXPECT_EQ(out[2].text, "12");
  EXPECT_EQ(out[1].utf16Start, 13u);
  EXPECT_EQ(out[2].utf16Start, 16u);
  // Without the rtl flag the same text stays in one run.
  EXPECT_EQ(prepare({mixed}).size(), 1u);
}

TEST_F(RunPreparationTest, EmptyRunsAndEmptyParagraphs) {
  // An empty run is kept, since its style still carries a size.
  auto empty_run = prepare({run("")}, {}, 4);
  ASSERT_EQ(empty_run.size(), 1u);
  EXPECT_EQ(empty_run[0].text, "");
  EXPECT_EQ(empty_run[0].style.size_pt, 10);
  RunPreparation end_properties;
  // With no runs at all, one empty run is made from these properties. It takes no units, so the
  // offset stays at 4.
  end_properties.empty_paragraph_run.style.font_size_pt = 28;
  auto none = prepare({}, end_properties, 4);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].style.size_pt, 28);
  EXPECT_EQ(none[0].utf16Start, 4u);
  EXPECT_EQ(offset, 4u);
}

TEST_F(RunPreparationTest, NoFaceIsTheNoFontError) {
  // The store has no face registered, so preparation has nothing to fall back on and reports an
  // error through its status.
  FontStore empty;
  std::vector<ResolvedRun> out;
  uint32_t at = 0;
  auto status = prepare_paragraph_runs(empty, theme, {run("a")}, {}, log, at, out);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message(), "no font has been registered for slide text");
}

}  // namespace
}  // namespace vmq::text

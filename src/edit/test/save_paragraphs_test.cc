/*
 * Exercises the step that turns an edited story into the list of paragraph updates a save writes.
 * The helpers build a StoryView from plain strings, with ids that share one story prefix, and hand
 * it to paragraphs_for_save together with a baseline view or a null one. The tests then read the
 * updates for two things: which source paragraph each one reuses, and whether its content or its
 * properties have to be written again. Run styling, bullet JSON and run equality are checked on
 * the same small stories.
 */
#include <gtest/gtest.h>

#include "edit/save/paragraphs_for_save.h"

namespace vmq::edit {
namespace {

using pptx::write::ParagraphUpdate;

// Takes the strings by value so that each can be moved into its run. Style, level and bullet stay
// at their defaults, so a test sets only the fields it is about.
StoryParagraph paragraph(std::string id, std::vector<std::string> runs, std::optional<std::string> alignment = {}) {
  StoryParagraph p;
  p.id = std::move(id);
  p.alignment = std::move(alignment);
  for (auto& text : runs) {
    StoryRun run;
    run.text = std::move(text);
    p.runs.push_back(std::move(run));
  }
  return p;
}

StoryView story(std::vector<StoryParagraph> paragraphs) {
  StoryView s;
  s.id = "story:slide:0:256:shape:1:0";
  s.paragraphs = std::move(paragraphs);
  return s;
}

// Repeats the id given in story(), so pid(2) names the paragraph at source index 2 of that same
// story. Change the two together, or the ids no longer belong to the story they are put in.
std::string pid(int n) { return "para:story:slide:0:256:shape:1:0:" + std::to_string(n); }

// A failed conversion is recorded as a test failure and yields an empty list, because ASSERT
// macros cannot be used in a function that returns a value. Callers therefore assert the size
// before they index.
std::vector<ParagraphUpdate> updates(const StoryView& current, const StoryView* baseline) {
  auto out = paragraphs_for_save(current, baseline);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : fmt_edit_error(out.error()));
  return out.ok() ? std::move(*out) : std::vector<ParagraphUpdate>{};
}

TEST(ParagraphsForSave, UnchangedSourceParagraphsAreReused) {
  const StoryView source = story({paragraph(pid(0), {"a"}), paragraph(pid(1), {"b"}), paragraph(pid(2), {"c"})});
  StoryView typed = source;
  typed.paragraphs[1].runs[0].text = "bee";
  const auto out = updates(typed, &source);
  ASSERT_EQ(out.size(), 3u);
  // Comparing with an update that holds nothing but its source index shows that a reused paragraph
  // carries no runs or properties along. Index 1 is left out because its text changed.
  for (size_t i : {0u, 2u}) {
    ParagraphUpdate reuse;
    reuse.source_index = i;
    EXPECT_EQ(out[i], reuse) << i;
  }
  EXPECT_EQ(out[1].source_index, 1u);
  EXPECT_TRUE(out[1].content_changed);
  EXPECT_FALSE(out[1].properties_changed);
  ASSERT_EQ(out[1].runs.size(), 1u);
  EXPECT_EQ(out[1].runs[0].text, "bee");
  EXPECT_EQ(updates(source, &source).size(), 3u);
  for (const auto& update : updates(source, &source)) EXPECT_FALSE(update.content_changed);
}

TEST(ParagraphsForSave, ChangedPropertiesAndNewParagraphsAreWrittenInFull) {
  const StoryView source = story({paragraph(pid(0), {"a", "b"})});
  // The first paragraph keeps its text and gains only an alignment, yet both flags are expected: a
  // property change writes the runs again too. The second has an id outside this story's prefix,
  // so it gets no source index.
  StoryView aligned = story({paragraph(pid(0), {"a", "b"}, "ctr"), paragraph("para:slide:1:2:3", {"new"})});
  const auto out = updates(aligned, &source);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].content_changed && out[0].properties_changed);
  EXPECT_EQ(out[0].alignment, "ctr");
  EXPECT_EQ(out[0].runs.size(), 2u);
  EXPECT_EQ(out[1].source_index, std::nullopt);
  EXPECT_TRUE(out[1].content_changed && out[1].properties_changed);
}

TEST(ParagraphsForSave, WithoutABaselineEveryParagraphIsNew) {
  // The index is read from the id even without a baseline, so pid(4) gives 4 although it stands
  // first in the list. "+7" and an id ending in "0x" must not be taken as numbers, which rules out
  // a lenient parse that accepts a sign or stops at the first bad character.
  const StoryView fresh = story({paragraph(pid(4), {"x"}), paragraph("+7", {"y"}), paragraph(pid(0) + "x", {"z"})});
  const auto out = updates(fresh, nullptr);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].source_index, 4u);
  EXPECT_EQ(out[1].source_index, std::nullopt);
  EXPECT_EQ(out[2].source_index, std::nullopt);
  for (const auto& update : out) EXPECT_TRUE(update.content_changed && update.properties_changed);
}

TEST(ParagraphsForSave, RunsBecomeRunPropertiesWithPlainRgbColours) {
  StoryParagraph p = paragraph(pid(0), {"hi", "there", "plain"});
  p.runs[0].style.color = "#ab12cD";
  p.runs[0].style.bold = true;
  p.runs[0].style.font_size_pt = 12.5;
  p.runs[0].style.caps = pptx::TextCaps::All;
  // A lone "#" still produces a colour, with an empty rgb, whereas the third run has no colour set
  // and must come out without one.
  p.runs[1].style.color = "#";
  p.runs[1].style.font_family = "Arial";
  p.runs[1].style.underline = "sng";
  p.runs[1].style.baseline_pct = 30;
  p.runs[1].style.spacing_pt = -1;
  p.level = 2;
  p.bullet_json = R"({"type":"character","value":"-"})";
  const auto out = updates(story({p}), nullptr);
  ASSERT_EQ(out.size(), 1u);
  const auto& runs = out[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].properties.color->rgb, "AB12CD");
  EXPECT_EQ(runs[0].properties.bold, true);
  EXPECT_EQ(runs[0].properties.font_size_pt, 12.5);
  EXPECT_EQ(runs[0].properties.caps, pptx::TextCaps::All);
  EXPECT_EQ(runs[1].properties.color->rgb, "");
  EXPECT_EQ(runs[1].properties.font_family, "Arial");
  EXPECT_EQ(runs[1].properties.underline, "sng");
  EXPECT_EQ(runs[1].properties.baseline_pct, 30);
  EXPECT_EQ(runs[1].properties.spacing_pt, -1);
  EXPECT_FALSE(runs[2].properties.color);
  EXPECT_EQ(out[0].level, 2u);
  EXPECT_EQ(out[0].bullet, pptx::Bullet(pptx::BulletCharacter{"-"}));
}

// "srgbClr" takes six digits: a peer's RRGGBBAA becomes the colour and an
// alpha (a fraction of 255), an opaque one no alpha.
TEST(ParagraphsForSave, EightDigitRunColoursSplitOffTheirAlpha) {
  struct Case {
    const char* color;
    const char* rgb;
    std::optional<double> alpha;
  };
  // The last two digits become the alpha only when there are exactly eight hexadecimal ones: 80 is
  // 128, giving 128/255, and 00 gives a present alpha of 0.0 rather than none. Seven digits, or
  // eight with a G, pass through whole.
  const Case cases[] = {
      {"#FF000080", "FF0000", 128 / 255.0},
      {"00ff00ff", "00FF00", std::nullopt},
      {"#12345600", "123456", 0.0},
      {"#1234567G", "1234567G", std::nullopt},  // not hexadecimal: left as the text says
      {"#1234567", "1234567", std::nullopt},
  };
  for (const Case& c : cases) {
    StoryParagraph p = paragraph(pid(0), {"x"});
    p.runs[0].style.color = c.color;
    const auto out = updates(story({p}), nullptr);
    ASSERT_EQ(out.size(), 1u);
    const auto& color = out[0].runs[0].properties.color;
    ASSERT_TRUE(color) << c.color;
    EXPECT_EQ(color->rgb, c.rgb) << c.color;
    EXPECT_EQ(color->alpha, c.alpha) << c.color;
  }
}

TEST(ParagraphsForSave, AMalformedBulletIsAJsonBoundaryError) {
  StoryParagraph p = paragraph(pid(0), {"x"});
  // Well-formed JSON with an unknown bullet type, so the error comes from reading the bullet and
  // not from parsing the text.
  p.bullet_json = "{\"type\":\"stars\"}";
  auto out = paragraphs_for_save(story({p}), nullptr);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().kind, EditErrorKind::JsonBoundary);
  EXPECT_EQ(fmt_edit_error(out.error()).rfind("JSON boundary error: ", 0), 0u) << fmt_edit_error(out.error());
}

TEST(ParagraphsForSave, RunEqualityComparesNumbersAsNumbers) {
  StoryRun a;
  a.text = "t";
  a.style.font_size_pt = std::numeric_limits<double>::quiet_NaN();
  // NaN is unequal to itself, so a run holding one differs even from the same object and can never
  // count as unchanged.
  EXPECT_FALSE(story_run_eq(a, a));
  a.style.font_size_pt = 10;
  StoryRun b = a;
  EXPECT_TRUE(story_run_eq(a, b));
  // An explicit false is not the same as an unset value: b turns bold off, while a leaves it
  // unsaid.
  b.style.bold = false;
  EXPECT_FALSE(story_run_eq(a, b));
}

}  // namespace
}  // namespace vmq::edit

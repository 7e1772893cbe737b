// Story, paragraph and run views and the run style, as the content read-out
// writes them.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "pptx/model/views/readout_views_json.h"

namespace vmq::pptx {
namespace {

std::string run_json(const RunView& run) {
  std::string out;
  json::Writer w(out);
  write_run_view(w, run);
  return out;
}

std::string paragraph_json(const ParagraphView& paragraph) {
  std::string out;
  json::Writer w(out);
  write_paragraph_view(w, paragraph);
  return out;
}

TEST(ReadoutRunView, StyleKeys) {
  struct Case {
    TextStyle style;
    const char* expected_style;
  };
  TextStyle small_caps;
  small_caps.caps = TextCaps::Small;
  small_caps.spacing_pt = 1.5;
  TextStyle full;
  full.bold = true;
  full.italic = false;
  full.font_size_pt = 18;
  full.color = "#1F2E3D";
  full.font_family = "Arial";
  full.underline = "sng";
  full.spacing_pt = -0.5;
  full.baseline_pct = 30;
  full.caps = TextCaps::All;
  TextStyle not_finite;
  not_finite.font_size_pt = std::numeric_limits<double>::infinity();
  not_finite.baseline_pct = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {TextStyle{},
       R"({"bold":null,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null})"},
      {small_caps,
       R"({"bold":null,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null,)"
       R"("spacingPt":1.5,"caps":"small"})"},
      {full,
       R"({"bold":true,"italic":false,"fontSizePt":18.0,"color":"#1F2E3D","fontFamily":"Arial","underline":"sng",)"
       R"("spacingPt":-0.5,"baselinePct":30.0,"caps":"all"})"},
      {not_finite,
       R"({"bold":null,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null,)"
       R"("baselinePct":null})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_json(RunView{"abc", c.style}), std::string(R"({"text":"abc","style":)") + c.expected_style + "}");
  }
}

TEST(ReadoutRunView, TextIsEscaped) {
  EXPECT_EQ(run_json(RunView{"a\"\\\n\x01", {}}).substr(0, 24), R"({"text":"a\"\\\n\u0001",)");
}

TEST(ReadoutParagraphView, KeysAndEmptyRuns) {
  EXPECT_EQ(paragraph_json(ParagraphView{"p1", std::nullopt, 0, std::nullopt, {}}),
            R"({"id":"p1","alignment":null,"level":0,"bulletJson":null,"runs":[]})");
  // The stored bullet text is written as a string, not as JSON.
  EXPECT_EQ(paragraph_json(ParagraphView{"p2", "ctr", 3, R"({"type":"char","char":"•"})", {RunView{"x", {}}}}),
            R"({"id":"p2","alignment":"ctr","level":3,"bulletJson":"{\"type\":\"char\",\"char\":\"•\"}",)"
            R"("runs":[{"text":"x","style":{"bold":null,"italic":null,"fontSizePt":null,"color":null,)"
            R"("fontFamily":null,"underline":null}}]})");
}

TEST(ReadoutStoryView, ParagraphsInOrder) {
  EXPECT_EQ(story_view_json(StoryView{"s", 0, {}}), R"({"id":"s","length":0,"paragraphs":[]})");
  StoryView story{"s2", 7, {ParagraphView{"a", std::nullopt, 0, std::nullopt, {}},
                            ParagraphView{"b", std::nullopt, 1, std::nullopt, {}}}};
  EXPECT_EQ(story_view_json(story),
            R"({"id":"s2","length":7,"paragraphs":[{"id":"a","alignment":null,"level":0,"bulletJson":null,)"
            R"("runs":[]},{"id":"b","alignment":null,"level":1,"bulletJson":null,"runs":[]}]})");
}

TEST(ReadoutShapeRecordStories, TwoStoriesUnderTextStories) {
  ShapeRecord view;
  view.id = "sh";
  view.geometry = "rect";
  view.textStories = {StoryView{"s1", 1, {ParagraphView{"p", std::nullopt, 0, std::nullopt, {RunView{"a", {}}}}}},
                       StoryView{"s2", 0, {}}};
  const std::string text = shape_view_json(view);
  const std::string stories = R"("textStories":[)" + story_view_json(view.textStories[0]) + "," +
                              story_view_json(view.textStories[1]) + R"(],"children":[]})";
  ASSERT_GE(text.size(), stories.size());
  EXPECT_EQ(text.substr(text.size() - stories.size()), stories);
}

TEST(ReadoutViewsBudget, StoryParagraphAndRunStopOverBudget) {
  const StoryView story{"s", 2, {ParagraphView{"p", "l", 0, "{}", {RunView{"ab", {}}, RunView{"c", {}}}}}};
  const std::string text = story_view_json(story);
  json::BudgetedWriter exact(text.size());
  EXPECT_EQ(write_story_view_budgeted(exact, story), std::nullopt);
  EXPECT_EQ(exact.remaining(), 0u);
  json::BudgetedWriter one_short(text.size() - 1);
  const std::optional<json::Error> error = write_story_view_budgeted(one_short, story);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), "over budget");

  const ParagraphView& paragraph = story.paragraphs[0];
  json::BudgetedWriter paragraph_exact(paragraph_json(paragraph).size());
  EXPECT_EQ(write_paragraph_view_budgeted(paragraph_exact, paragraph), std::nullopt);
  EXPECT_EQ(paragraph_exact.remaining(), 0u);

  const RunView& run = paragraph.runs[0];
  json::BudgetedWriter run_short(run_json(run).size() - 1);
  EXPECT_TRUE(write_run_view_budgeted(run_short, run));
}

}  // namespace
}  // namespace vmq::pptx

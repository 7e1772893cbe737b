#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/ops/story_paragraphs.h"
#include "edit/stories/story_format.h"
#include "edit/stories/story_reader.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;
using testing::paragraph;

const std::string kStory = "story:slide:0:256:shape:0:0";      // "ab" ¶ "cd" ¶
const std::string kEmojiStory = "story:slide:0:256:shape:1:0";  // "😀x" ¶
const std::string kBoldStory = "story:slide:0:256:shape:2:0";   // bold "Hi" ¶

// One slide: the two-paragraph story, an emoji and a bold run.
pptx::PptxPackage text_package() {
  pptx::PptxPackage package;
  package.presentation.width_emu = 9144000;
  package.presentation.height_emu = 6858000;
  package.presentation.slides = {{256, "rId2", "ppt/slides/slide1.xml"}};
  pptx::Slide slide;
  slide.part_path = "ppt/slides/slide1.xml";
  slide.shapes.push_back(testing::text_shape(2, {paragraph({"ab"}), paragraph({"cd"})}));
  slide.shapes.push_back(testing::text_shape(3, {paragraph({"\xF0\x9F\x98\x80x"})}));
  auto bold = paragraph({"Hi"});
  bold.runs[0].properties.bold = true;
  slide.shapes.push_back(testing::text_shape(4, {bold}));
  package.slides.push_back(std::move(slide));
  return package;
}

struct TextFixture : EditFixture {
  TextFixture() : EditFixture(text_package()) {}
  StoryView story(const std::string& id = kStory) {
    auto read = read_story_paragraphs(s(), id);
    EXPECT_TRUE(read.ok()) << error_text(read);
    return read.ok() ? *read : StoryView{};
  }
  std::vector<std::string> texts(const std::string& id = kStory) {
    std::vector<std::string> out;
    for (const auto& p : story(id).paragraphs) {
      std::string text;
      for (const auto& run : p.runs) text += run.text;
      out.push_back(text);
    }
    return out;
  }
};

constexpr auto L = OriginKind::Local;

TEST(InsertText, PlacesTextBeforeTheMarkAndRefusesPastIt) {
  const struct {
    const char* story;
    uint32_t index;
    const char* text;
    std::string expected;  // "start end text" or the error
  } cases[] = {
      {"story:slide:0:256:shape:2:0", 2, "!", "2 3 !"},
      {"story:slide:0:256:shape:2:0", 3, "!", "index 3 is outside length 2"},
      {"story:slide:0:256:shape:2:0", 0, "\xF0\x9F\x98\x80", "0 2 \xF0\x9F\x98\x80"},
      {"story:slide:0:256:shape:2:0", 1, "", "1 1 "},
      {"story:slide:0:256:shape:2:0", 0, "a\nb", "0 3 a\nb"},
      {"story:slide:0:256:shape:1:0", 1, "!", "invalid text: range offsets must not split a surrogate pair"},
      {"story:slide:0:256:shape:1:0", 2, "!", "2 3 !"},
      {"story:slide:0:256:shape:2:0", 0, "a\x01", "invalid text: character U+0001 cannot be stored in a PPTX file"},
      {"story:none", 0, "a", "story story:none was not found"},
  };
  for (const auto& c : cases) {
    TextFixture f;
    const auto before = f.state();
    auto edit = insert_text_at(f.s(), L, c.story, c.index, c.text, {});
    const std::string got =
        edit.ok() ? std::to_string(edit->start) + " " + std::to_string(edit->end) + " " + edit->text : error_text(edit);
    EXPECT_EQ(got, c.expected) << c.story << " at " << c.index;
    if (!edit.ok() || std::string(c.text).empty()) {
      EXPECT_EQ(f.state(), before) << c.expected;
    }
    if (edit.ok() && !std::string(c.text).empty()) {
      EXPECT_EQ(f.s().version(), 1u);
    }
  }
}

TEST(InsertText, ALineFeedStaysInItsParagraph) {
  TextFixture f;
  ASSERT_TRUE(insert_text_at(f.s(), L, kStory, 1, "x\ny", {}).ok());
  EXPECT_EQ(f.texts(), (std::vector<std::string>{"ax\nyb", "cd"}));
}

TEST(InsertText, TheRunCarriesExactlyItsStyle) {
  TextFixture f;
  ASSERT_TRUE(insert_text_at(f.s(), L, kBoldStory, 1, "plain", {}).ok());
  TextStyle style;
  style.italic = true;
  style.color = "ff8800";
  style.font_size_pt = 12;
  ASSERT_TRUE(insert_text_at(f.s(), L, kBoldStory, 0, "it", style).ok());
  const auto runs = f.story(kBoldStory).paragraphs.at(0).runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "it");
  EXPECT_EQ(runs[0].style.italic, true);
  EXPECT_EQ(runs[0].style.bold, std::nullopt);
  EXPECT_EQ(runs[0].style.color, "#FF8800");  // stored in the one spelling of runs
  EXPECT_EQ(runs[0].style.font_size_pt, 12.0);
  EXPECT_EQ(runs[1].text, "H");
  EXPECT_EQ(runs[1].style.bold, true);
  EXPECT_EQ(runs[2].text, "plain");
  EXPECT_EQ(runs[2].style.bold, std::nullopt);
  EXPECT_EQ(runs[3].style.bold, true);
}

TEST(InsertText, StyleRefusalsComeInTheirOrder) {
  const auto style = [](auto set) {
    TextStyle s;
    set(s);
    return s;
  };
  const struct {
    TextStyle style;
    std::string error;
  } cases[] = {
      {style([](TextStyle& s) { s.font_size_pt = 0.5; }),
       "invalid text: font size 0.5 pt is outside the 1-4000pt range"},
      {style([](TextStyle& s) { s.underline = "Sng"; }), "invalid text: unrecognized underline type \"Sng\""},
      {style([](TextStyle& s) { s.color = "12345"; }), "invalid text: color \"12345\" must be a six-digit hex value"},
      {style([](TextStyle& s) {
         s.font_family = "a\x02";
         s.color = "x";
       }),
       "invalid text: character U+0002 cannot be stored in a PPTX file"},
  };
  for (const auto& c : cases) {
    TextFixture f;
    EXPECT_EQ(error_text(insert_text_at(f.s(), L, "story:none", 0, "a", c.style)), c.error);
    EXPECT_TRUE(f.origins.empty());
  }
}

// A story as a peer may leave it: no mark at all, or text after the last.
void rewrite_story(EditFixture& f, const std::string& id, bool with_mark) {
  auto txn = f.doc().transact("peer");
  auto stories = f.doc().get_or_create_map(kStoriesRoot);
  auto story = stories.set_text(*txn, id);
  if (with_mark) {
    auto mark = story.insert_embed_map(*txn, 0);
    mark.set(*txn, kMarkKind, crdt::Any::string("pilcrow"));
    story.insert(*txn, 1, "tail");
  }
}

TEST(InsertText, AStoryWithoutAMarkTakesABreakButNoText) {
  TextFixture f;
  rewrite_story(f, kStory, false);
  const auto before = f.state();
  EXPECT_EQ(error_text(insert_text_at(f.s(), L, kStory, 0, "a", {})),
            "invalid deck state: story requested has no final pilcrow");
  EXPECT_EQ(f.state(), before);
  EXPECT_TRUE(insert_text_at(f.s(), L, kStory, 0, "", {}).ok());
  auto edit = insert_paragraph_break(f.s(), L, kStory, 0);
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(f.story().paragraphs.size(), 1u);
  EXPECT_TRUE(insert_text_at(f.s(), L, kStory, 0, "a", {}).ok());
}

TEST(InsertText, TextAfterTheLastMarkIsRefused) {
  TextFixture f;
  rewrite_story(f, kStory, true);
  EXPECT_EQ(error_text(insert_text_at(f.s(), L, kStory, 0, "a", {})),
            "invalid deck state: story requested has no final pilcrow");
  EXPECT_EQ(error_text(insert_paragraph_break(f.s(), L, kStory, 0)),
            "invalid deck state: story requested has no final pilcrow");
}

TEST(DeleteText, KeepsEveryParagraphMark) {
  const struct {
    std::string story;
    uint32_t start, end;
    std::string expected;  // removed text or the error
    std::vector<std::string> after;
  } cases[] = {
      {kStory, 1, 4, "text range 1..4 crosses a paragraph boundary", {"ab", "cd"}},
      {kStory, 0, 3, "text range 0..3 crosses a paragraph boundary", {"ab", "cd"}},
      {kStory, 3, 5, "cd", {"ab", ""}},
      {kStory, 0, 2, "ab", {"", "cd"}},
      {kStory, 2, 2, "", {"ab", "cd"}},
      {kStory, 5, 3, "index 5 is outside length 6", {"ab", "cd"}},
      {kStory, 3, 7, "index 7 is outside length 6", {"ab", "cd"}},
      {kStory, 5, 6, "text range 5..6 crosses a paragraph boundary", {"ab", "cd"}},
      {kEmojiStory, 0, 1, "invalid text: range offsets must not split a surrogate pair", {"\xF0\x9F\x98\x80x"}},
      {kEmojiStory, 0, 2, "\xF0\x9F\x98\x80", {"x"}},
  };
  for (const auto& c : cases) {
    TextFixture f;
    const auto before = f.state();
    auto edit = delete_text_range(f.s(), L, c.story, c.start, c.end);
    EXPECT_EQ(edit.ok() ? edit->text : error_text(edit), c.expected);
    EXPECT_EQ(f.texts(c.story), c.after) << c.expected;
    if (!edit.ok() || c.start == c.end) {
      EXPECT_EQ(f.state(), before) << c.expected;
    }
  }
}

TEST(FormatText, FormatsInsideParagraphsOnly) {
  TextFixture f;
  TextStylePatch patch;
  patch.bold = true;
  patch.color = "#ff8800";
  patch.font_size_pt = 12;
  patch.spacing_pt = 1.5;
  patch.baseline_pct = 30;
  auto edit = format_text_range(f.s(), L, kStory, 1, 4, patch);
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(edit->text, "bc");
  const auto story = f.story();
  ASSERT_EQ(story.paragraphs.size(), 2u);
  const auto& first = story.paragraphs[0].runs;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].style.bold, std::nullopt);
  EXPECT_EQ(first[1].text, "b");
  EXPECT_EQ(first[1].style.bold, true);
  EXPECT_EQ(first[1].style.color, "#FF8800");
  EXPECT_EQ(first[1].style.font_size_pt, 12.0);
  EXPECT_EQ(first[1].style.spacing_pt, 1.5);
  EXPECT_EQ(first[1].style.baseline_pct, 30.0);
  EXPECT_EQ(story.paragraphs[1].runs[0].text, "c");
  EXPECT_EQ(story.paragraphs[1].runs[0].style.bold, true);
  EXPECT_EQ(story.paragraphs[1].runs[1].style.bold, std::nullopt);
  EXPECT_EQ(story.length, 6u);
}

TEST(FormatText, EmptyPatchesAndRangesChangeNothing) {
  TextFixture f;
  const auto before = f.state();
  TextStylePatch bold;
  bold.bold = true;
  EXPECT_EQ(format_text_range(f.s(), L, kStory, 0, 5, {})->text, "abcd");
  EXPECT_EQ(format_text_range(f.s(), L, kStory, 1, 1, bold)->text, "");
  EXPECT_EQ(error_text(format_text_range(f.s(), L, kStory, 5, 3, bold)), "index 5 is outside length 6");
  EXPECT_EQ(error_text(format_text_range(f.s(), L, kEmojiStory, 1, 2, bold)),
            "invalid text: range offsets must not split a surrogate pair");
  TextStylePatch bad;
  bad.underline = "single";
  EXPECT_EQ(error_text(format_text_range(f.s(), L, kStory, 0, 1, bad)),
            "invalid text: unrecognized underline type \"single\"");
  EXPECT_EQ(f.state(), before);
}

std::vector<std::optional<std::string>> alignments(TextFixture& f) {
  std::vector<std::optional<std::string>> out;
  for (const auto& p : f.story().paragraphs) out.push_back(p.alignment);
  return out;
}

TEST(ParagraphAlignment, SelectsTheParagraphsARangeTouches) {
  const std::optional<std::string> r = "r";
  const struct {
    uint32_t start, end;
    std::vector<std::optional<std::string>> after;
  } cases[] = {
      {0, 0, {r, std::nullopt}}, {3, 3, {std::nullopt, r}}, {2, 3, {r, std::nullopt}},
      {2, 4, {r, r}},            {6, 6, {std::nullopt, r}}, {0, 1, {r, std::nullopt}},
  };
  for (const auto& c : cases) {
    TextFixture f;
    auto edit = set_paragraph_alignment(f.s(), L, kStory, c.start, c.end, "r");
    ASSERT_TRUE(edit.ok()) << error_text(edit);
    EXPECT_EQ(alignments(f), c.after) << c.start << ".." << c.end;
  }
}

TEST(ParagraphAlignment, ClearsAndRefuses) {
  TextFixture f;
  ASSERT_TRUE(set_paragraph_alignment(f.s(), L, kStory, 0, 6, "ctr").ok());
  auto cleared = set_paragraph_alignment(f.s(), L, kStory, 0, 6, std::nullopt);
  ASSERT_TRUE(cleared.ok());
  EXPECT_EQ(cleared->text, "abcd");
  EXPECT_EQ(alignments(f), (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
  const auto before = f.state();
  EXPECT_EQ(error_text(set_paragraph_alignment(f.s(), L, kStory, 0, 1, "Ctr")),
            "invalid text: unrecognized paragraph alignment \"Ctr\"");
  EXPECT_EQ(error_text(set_paragraph_alignment(f.s(), L, kStory, 5, 3, "r")), "index 5 is outside length 6");
  EXPECT_EQ(error_text(set_paragraph_alignment(f.s(), L, kEmojiStory, 1, 1, "r")),
            "invalid text: range offsets must not split a surrogate pair");
  EXPECT_EQ(f.state(), before);
  for (const char* name : {"l", "ctr", "r", "just", "justLow", "dist", "thaiDist"}) {
    EXPECT_TRUE(set_paragraph_alignment(f.s(), L, kStory, 0, 0, std::string(name)).ok()) << name;
  }
}

TEST(ParagraphBreak, SplitsAParagraphUnderAFreshId) {
  TextFixture f;
  auto edit = insert_paragraph_break(f.s(), L, kStory, 0);
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(*edit, (TextEdit{kStory, 0, 1, "\n"}));
  auto story = f.story();
  ASSERT_EQ(story.paragraphs.size(), 3u);
  EXPECT_EQ(story.paragraphs[0].id, "para:1:0");
  EXPECT_EQ(story.paragraphs[0].level, 0u);
  EXPECT_EQ(story.paragraphs[1].id, "para:" + kStory + ":0");  // the old id is now second
  // At the position of a paragraph's own mark the text moves under the new one.
  ASSERT_TRUE(insert_paragraph_break(f.s(), L, kStory, 3).ok());
  story = f.story();
  EXPECT_EQ(story.paragraphs[1].id, "para:1:1");
  EXPECT_EQ(f.texts(), (std::vector<std::string>{"", "ab", "", "cd"}));
  EXPECT_EQ(story.paragraphs[2].id, "para:" + kStory + ":0");
}

TEST(ParagraphBreak, RefusalsDrawNoId) {
  TextFixture f;
  const auto before = f.state();
  EXPECT_EQ(error_text(insert_paragraph_break(f.s(), L, kStory, 6)), "index 6 is outside length 5");
  EXPECT_EQ(error_text(insert_paragraph_break(f.s(), L, kEmojiStory, 1)),
            "invalid text: range offsets must not split a surrogate pair");
  EXPECT_EQ(error_text(insert_paragraph_break(f.s(), L, "story:none", 0)), "story story:none was not found");
  EXPECT_EQ(f.state(), before);
  EXPECT_EQ(f.s().object_counter(), 0u);
}

TEST(StyleAtOffset, TakesTheRunHoldingTheUnit) {
  StoryView story;
  TextStyle bold, italic;
  bold.bold = true;
  italic.italic = true;
  story.paragraphs.resize(3);
  story.paragraphs[0].runs = {{"a", {}}, {"b", bold}};
  story.paragraphs[2].runs = {{"cd", italic}};  // "ab" ¶ "" ¶ "cd" ¶
  const struct {
    uint32_t offset;
    TextStyle expected;
  } cases[] = {{0, {}}, {1, bold}, {2, bold}, {3, bold}, {4, italic}, {6, italic}, {9, italic}};
  for (const auto& c : cases) EXPECT_EQ(style_at_offset(story, c.offset), c.expected) << c.offset;
  EXPECT_EQ(style_at_offset(StoryView{}, 0), TextStyle{});
}

TEST(StoryOffsets, CountsUnitsAndPairs) {
  EXPECT_EQ(utf16_length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 5u);
  std::vector<crdt::DeltaChunk> delta(2);
  delta[0].text = "a\xF0\x9F\x98\x80";
  delta[1].kind = crdt::DeltaChunk::Kind::Embed;
  EXPECT_FALSE(splits_surrogate_pair(delta, 1));
  EXPECT_TRUE(splits_surrogate_pair(delta, 2));
  EXPECT_FALSE(splits_surrogate_pair(delta, 3));
  EXPECT_FALSE(splits_surrogate_pair(delta, 4));
  EXPECT_EQ(mark_offsets(delta), (std::vector<uint64_t>{3}));
}

}  // namespace
}  // namespace vmq::edit

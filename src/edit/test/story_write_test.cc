/*
 * Checks how paragraphs become a collaborative text: each paragraph is its runs followed by one
 * embedded mark, a map holding the paragraph's id, level, alignment and bullet. Most tests build
 * model paragraphs, write them under the story id "S" in a fresh document, and inspect the
 * resulting delta, where text chunks carry run formatting and marks carry none. Lengths and
 * offsets count UTF-16 units, with one unit for a mark. Tests that commit first read through the
 * document, while those still inside a transaction fetch the story through that transaction.
 */
#include <gtest/gtest.h>

#include "crdt/doc/engine.h"
#include "edit/stories/story_format.h"
#include "edit/stories/story_reader.h"
#include "edit/stories/story_writer.h"
#include "edit/test/story_test_support.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::paragraph;
using testing::run;

// Offsets of the marks and their paragraph ids, read straight off the delta.
struct Marks {
  // Both vectors are filled together in story order, so entry i of each describes the same mark.
  std::vector<uint64_t> offsets;
  std::vector<std::string> ids;
};

// Walks the delta with a running offset: text advances it by its UTF-16 length and a mark by one.
// For "ab", mark, "c", mark the marks land at 2 and 4. Each shared chunk must be a mark map
// holding a string paragraph id, because the id is read without a check.
Marks marks_of(const crdt::TextRef& story) {
  Marks marks;
  uint64_t offset = 0;
  for (const auto& chunk : story.delta()) {
    if (chunk.kind == crdt::DeltaChunk::Kind::Shared) {
      crdt::MapRef mark(story.doc(), chunk.shared);
      marks.offsets.push_back(offset);
      marks.ids.push_back(mark.get(kMarkParaId)->any.as_string());
      EXPECT_TRUE(chunk.attributes.empty()) << "marks carry no run formatting";
      ++offset;
    } else {
      // Chunk text is UTF-8 but story offsets are UTF-16, so byte counts would be wrong: U+1F600
      // takes four bytes and only two units.
      offset += crdt::utf8_to_utf16(chunk.text).size();
    }
  }
  return marks;
}

// Commits before looking the story up through the document. write_story returns an optional error,
// so no value means success. The check is EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
crdt::TextRef written(testing::StoryDoc& deck, const std::vector<pptx::TextParagraph>& paragraphs) {
  auto txn = deck.doc.transact();
  EXPECT_FALSE(write_story(deck.stories(), *txn, "S", paragraphs, testing::sample_theme()).has_value());
  txn->commit();
  return *story_text(deck.doc, "S");
}

TEST(StoryWrite, LengthsMarksAndParagraphIds) {
  // The expected length is the UTF-16 length of the text plus one per paragraph: "ab" and "c" give
  // 2 + 1 + 1 + 1 = 5. An empty paragraph list still gives one mark, so a story has at least
  // length 1. Ids are built from the story id and the paragraph's index.
  const struct {
    const char* name;
    std::vector<pptx::TextParagraph> paragraphs;
    uint64_t length;
    std::vector<uint64_t> offsets;
    std::vector<std::string> ids;
  } cases[] = {
      {"no paragraphs", {}, 1, {0}, {"para:S:0"}},
      {"ab and c", {paragraph({run("ab")}), paragraph({run("c")})}, 5, {2, 4}, {"para:S:0", "para:S:1"}},
      {"empty middle paragraph",
       {paragraph({run("ab")}), paragraph({}), paragraph({run("c")})},
       6,
       {2, 3, 5},
       {"para:S:0", "para:S:1", "para:S:2"}},
      {"runs of empty text write nothing",
       {paragraph({run(""), run("")}), paragraph({run("x"), run("")})},
       3,
       {0, 2},
       {"para:S:0", "para:S:1"}},
      {"supplementary character counts two", {paragraph({run("a"), run("\xF0\x9F\x98\x80")})}, 4, {3}, {"para:S:0"}},
      {"line feed is a character", {paragraph({run("a\nb")})}, 4, {3}, {"para:S:0"}},
  };
  for (const auto& c : cases) {
    // A new document per case keeps one case's story from affecting the next, since all use the id
    // "S".
    testing::StoryDoc deck;
    auto story = written(deck, c.paragraphs);
    EXPECT_EQ(story.length(), c.length) << c.name;
    auto marks = marks_of(story);
    EXPECT_EQ(marks.offsets, c.offsets) << c.name;
    EXPECT_EQ(marks.ids, c.ids) << c.name;
  }
}

TEST(StoryWrite, MarkEntries) {
  testing::StoryDoc deck;
  pptx::Bullet bullet = pptx::BulletAutoNumber{"romanUcPeriod", 3, true};
  auto story = written(deck, {paragraph({run("a")}, 2, "ctr", bullet), paragraph({run("b")})});
  std::vector<crdt::MapRef> marks;
  for (const auto& chunk : story.delta()) {
    if (chunk.kind == crdt::DeltaChunk::Kind::Shared) marks.emplace_back(story.doc(), chunk.shared);
  }
  // Stops the test here if a mark is missing, because the lines below index both entries.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].get(kMarkKind)->any, Any::string("pilcrow"));
  EXPECT_EQ(marks[0].get(kMarkLevel)->any, Any::number(2));
  EXPECT_EQ(marks[0].get(kMarkAlignment)->any, Any::string("ctr"));
  // The bullet is compared as a whole string, so the order of its keys is part of what is checked,
  // not just their values.
  EXPECT_EQ(marks[0].get(kMarkBulletJson)->any.as_string(),
            R"({"type":"autoNumber","scheme":"romanUcPeriod","startAt":3,"restart":true})");
  // Level 0 is written; absent alignment and bullet are not.
  EXPECT_EQ(marks[1].get(kMarkLevel)->any, Any::number(0));
  EXPECT_FALSE(marks[1].contains(kMarkAlignment));
  EXPECT_FALSE(marks[1].contains(kMarkBulletJson));
}

TEST(StoryWrite, RunsCarryExactlyTheirOwnStyle) {
  pptx::RunProperties red;
  red.color = testing::rgb("ff0000");
  red.bold = true;
  red.font_size_pt = 18;
  red.caps = pptx::TextCaps::Small;
  pptx::RunProperties themed;
  themed.color = testing::scheme("accent1");
  pptx::RunProperties mapped;
  mapped.color = testing::scheme("tx1");  // text1 maps to lt1 in the sample theme
  testing::StoryDoc deck;
  auto story = written(deck, {paragraph({run("r", red), run("p"), run("t", themed), run("m", mapped)})});
  auto delta = story.delta();
  // Four runs and the closing mark. Neighbouring runs stay separate chunks because their
  // attributes differ.
  ASSERT_EQ(delta.size(), 5u);
  // Only the four properties set on the run appear; an unset one such as italic produces no key at
  // all.
  EXPECT_EQ(delta[0].attributes, (crdt::Attrs{{"bold", Any::boolean(true)},
                                              {"caps", Any::string("small")},
                                              {"color", Any::string("#FF0000")},
                                              {"fontSize", Any::number(18)}}));
  EXPECT_EQ(delta[1].text, "p");
  EXPECT_TRUE(delta[1].attributes.empty()) << "a run without colour after a red run carries none";
  EXPECT_EQ(delta[2].attributes, (crdt::Attrs{{"color", Any::string("#123ABC")}}));
  EXPECT_EQ(delta[3].attributes, (crdt::Attrs{{"color", Any::string("#FFFFFF")}}));
}

TEST(StoryWrite, InsertedRunOverridesInheritedFormatting) {
  testing::StoryDoc deck;
  TextStyle bold;
  bold.bold = true;
  bold.underline = "sng";
  TextStyle plain;
  plain.italic = false;
  auto txn = deck.doc.transact();
  // Gives "ab" plus its mark, length 3, with bold and underline on the text.
  create_one_paragraph_story(deck.stories(), *txn, "S", "p1", "ab", bold);
  auto story = *story_text_mut(*txn, "S");
  // Inside a bold run: a plain insert would turn bold; the style wins.
  insert_styled_run(story, *txn, 1, "\xF0\x9F\x98\x80", plain);
  txn->commit();
  auto delta = story.delta();
  ASSERT_EQ(delta.size(), 4u);
  EXPECT_EQ(delta[1].text, "\xF0\x9F\x98\x80");
  // Bold and underline, which the new style leaves unset, must be cancelled for the inserted text.
  // Italic was set to false explicitly, so it is written as false and not dropped.
  EXPECT_EQ(delta[1].attributes, (crdt::Attrs{{"italic", Any::boolean(false)}}));
  EXPECT_EQ(delta[2].text, "b");
  // The original 3 units plus 2 for the inserted surrogate pair.
  EXPECT_EQ(story.length(), 5u);
}

TEST(StoryWrite, OffsetPastTheEndIsClamped) {
  testing::StoryDoc deck;
  TextStyle bold;
  bold.bold = true;
  auto txn = deck.doc.transact();
  // A bare text with no mark has length 0, so the insert at 40 has to land at 0.
  auto story = deck.stories().set_text(*txn, "S");
  insert_styled_run(story, *txn, 40, "ab", bold);
  EXPECT_EQ(story.length(), 2u);
  EXPECT_EQ(story.to_string(), "ab");
  auto delta = story.delta();
  ASSERT_EQ(delta.size(), 1u);
  EXPECT_EQ(delta[0].attributes, (crdt::Attrs{{"bold", Any::boolean(true)}}));
}

TEST(StoryWrite, OneParagraphStories) {
  testing::StoryDoc deck;
  auto txn = deck.doc.transact();
  create_one_paragraph_story(deck.stories(), *txn, "S", "para:7:1", "", TextStyle{});
  auto story = *story_text_mut(*txn, "S");
  // Empty text leaves only the mark, whose id is the one passed in and not one derived from "S".
  EXPECT_EQ(story.length(), 1u);
  EXPECT_EQ(marks_of(story).ids, std::vector<std::string>{"para:7:1"});
  // Writing again replaces the story.
  EXPECT_FALSE(write_story(deck.stories(), *txn, "S", {paragraph({run("xy")})}, testing::sample_theme()));
  // Looked up again because the earlier handle belongs to the story that was replaced. "xy" and
  // its mark make 3.
  EXPECT_EQ(story_text_mut(*txn, "S")->length(), 3u);
}

}  // namespace
}  // namespace vmq::edit

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::paragraph;
using testing::run;

TEST(StoryWrite, ColoursThroughTheSlidesColourMap) {
  pptx::Theme theme = testing::sample_theme();
  // Emptying the theme's own map means the expected colour can come only from the slide's map: tx1
  // is looked up as text1, goes to accent1 and ends at 123ABC.
  theme.color_map.clear();
  pptx::ColorMap slide_map;
  slide_map.set("text1", "accent1");
  pptx::RunProperties text1;
  text1.color = testing::scheme("tx1");
  const std::vector<pptx::TextParagraph> body = {paragraph({run("t", text1)})};
  testing::StoryDoc deck;
  {
    // The block ends the transaction before the story is read back through the document.
    auto txn = deck.doc.transact();
    ASSERT_FALSE(write_story(deck.stories(), *txn, "S", body, pptx::theme_colors_view(theme, slide_map)));
  }
  auto story = *story_text(deck.doc, "S");
  EXPECT_EQ(story.delta().at(0).attributes, (crdt::Attrs{{"color", Any::string("#123ABC")}}));
  auto view = story_view_of_paragraphs("S", body, pptx::theme_colors_view(theme, slide_map));
  // The view read from the stored text must equal the one built straight from the model
  // paragraphs, so both routes have to resolve colours and ids alike.
  EXPECT_EQ(*read_story_runs(story, "S"), *view);
  // Through the theme's own (empty) map, tx1 is dk1.
  EXPECT_EQ(story_view_of_paragraphs("S", body, theme)->paragraphs[0].runs[0].style.color, "#000000");
}

}  // namespace
}  // namespace vmq::edit

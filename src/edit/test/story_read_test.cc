/*
 * Covers the story readers from two sides. Paragraphs are written into a document and read back,
 * and must equal the view built from them directly, also after a copy to a second document.
 * Stories built by hand then hold what the writer would not produce, such as missing marks and
 * values of the wrong kind. There the tests set down which stories are refused and which values
 * merely read as unset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/stories/story_format.h"
#include "edit/stories/story_reader.h"
#include "edit/stories/story_writer.h"
#include "edit/test/story_test_support.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::paragraph;
using testing::run;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A story built by hand, the way a peer could send it.
class HandStory : public ::testing::Test {
 protected:
  testing::StoryDoc deck;
  // Looks the story up anew on each call, because build puts another text in its place. The result
  // is dereferenced unchecked, so build must have run first.
  crdt::TextRef story() { return *story_text(deck.doc, "S"); }
  // Fills a new text under "S" in one transaction, which is over when build returns. Tests can
  // therefore call it for each case in turn on the same document.
  void build(const std::function<void(crdt::TextRef, crdt::Transaction&)>& fill) {
    auto txn = deck.doc.transact();
    fill(deck.stories().set_text(*txn, "S"), *txn);
  }
  // Adds the mark at the current end, where it takes one unit. Passing nullopt leaves the kind out
  // altogether, which differs from a kind with a wrong value.
  static crdt::MapRef mark(crdt::TextRef text, crdt::Transaction& txn, std::optional<Any> kind = Any::string("pilcrow")) {
    const crdt::Attrs none;
    auto m = text.insert_embed_map(txn, text.length(), &none);
    if (kind) m.set(txn, kMarkKind, *kind);
    return m;
  }
};

// Both paths start from the same paragraphs and theme, so a difference means the writer and the
// direct view disagree. The bodies include no paragraphs at all, an empty paragraph, equal and
// differing neighbouring runs, line breaks, fields, bullets and numbers that are not finite.
TEST(StoryRoundTrip, ViewOfParagraphsEqualsWhatIsReadBack) {
  pptx::RunProperties red;
  red.color = testing::rgb("FF0000");
  pptx::RunProperties blue;
  blue.color = testing::rgb("0000FF");
  pptx::RunProperties rich;
  rich.bold = true;
  rich.italic = false;
  rich.font_size_pt = 12.5;
  rich.spacing_pt = -1.5;
  rich.baseline_pct = 30;
  rich.underline = "dbl";
  rich.caps = pptx::TextCaps::All;
  rich.font_family = "+mn-lt";
  rich.color = testing::scheme("accent1");
  rich.language = "en-US";  // not carried by stories
  pptx::RunProperties infinite;
  infinite.font_size_pt = kInf;
  pptx::RunProperties not_a_number;
  not_a_number.font_size_pt = std::nan("");
  pptx::RunProperties unresolved;
  // The text is not a hex colour, so this run tests that both paths treat a colour they cannot
  // resolve alike.
  unresolved.color = testing::rgb("nothex");

  pptx::TextRun field = run("3", rich);
  field.field_type = "slidenum";
  field.field_id = "{1}";
  pptx::TextRun line_break = run("\n");
  // A line break is a run with the text "\n" and this flag, and must not be taken for the end of a
  // paragraph.
  line_break.line_break = true;

  const std::vector<std::vector<pptx::TextParagraph>> bodies = {
      {},
      {paragraph({})},
      {paragraph({run("a", red), run("b", red)}), paragraph({run("a", red), run("b", blue)})},
      {paragraph({run("x", rich), line_break, run("y", rich), field}, 1, "ctr"),
       paragraph({}, 4, std::nullopt, pptx::Bullet{pptx::BulletCharacter{"\xE2\x80\xA2"}}),
       paragraph({run(""), run("z")}, 2, "r", pptx::Bullet{pptx::BulletNone{}}),
       paragraph({run("u", unresolved), run("v")}, 0, std::nullopt, pptx::Bullet{pptx::BulletAutoNumber{}})},
      {paragraph({run("i", infinite), run("j", infinite), run("n", not_a_number), run("m", not_a_number),
                  run("\xF0\x9F\x98\x80 \xC3\xA9")})},
  };
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Each body gets its own document, since they are all written under the same id.
    testing::StoryDoc deck;
    const auto theme = testing::sample_theme();
    {
      auto txn = deck.doc.transact();
      ASSERT_FALSE(write_story(deck.stories(), *txn, "S", bodies[i], theme).has_value());
    }
    auto read = read_story_runs(*story_text(deck.doc, "S"), "S");
    ASSERT_TRUE(read.ok()) << fmt_edit_error(read.error());
    auto expected = story_view_of_paragraphs("S", bodies[i], theme);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*read, *expected) << "body " << i << "\nread:\n"
                                << testing::describe(*read) << "expected:\n"
                                << testing::describe(*expected);
  }
}

// Sends the story through an encoded update, so marks and formatting must survive the encoding and
// not only the document they were written in.
TEST(StoryRoundTrip, AReplicaReadsTheSameStory) {
  pptx::RunProperties bold;
  bold.bold = true;
  bold.color = testing::rgb("00FF00");
  const std::vector<pptx::TextParagraph> body = {
      paragraph({run("one ", bold), run("two"), run("ð", bold)}, 1, "r"), paragraph({}),
      paragraph({run("three")})};
  // The client id is 2^53 - 1, the largest integer up to which a double holds every whole number
  // exactly.
  testing::StoryDoc source(9007199254740991ULL);
  {
    auto txn = source.doc.transact();
    ASSERT_FALSE(write_story(source.stories(), *txn, "S", body, testing::sample_theme()));
  }
  crdt::Doc replica(2);
  // An empty string is what applying the update returns on success.
  ASSERT_EQ(crdt::apply_update_bytes(replica, crdt::encode_state_as_update(source.doc)), "");
  auto story = story_text(replica, "S");
  ASSERT_TRUE(story.ok());
  // The replica is compared both with its source and with the view of the paragraphs, so an error
  // the two documents share would still show.
  EXPECT_EQ(*read_story_runs(*story, "S"), *read_story_runs(*story_text(source.doc, "S"), "S"));
  EXPECT_EQ(*read_story_runs(*story, "S"), *story_view_of_paragraphs("S", body, testing::sample_theme()));
  // The end lies far past the story and is cut to its length. The marks, including that of the
  // empty middle paragraph, add nothing to the text.
  EXPECT_EQ(story_range_text(*story, 0, 100), "one twoðthree");
}

TEST(StoryRoundTrip, MergingAndDroppedNumbers) {
  pptx::RunProperties red;
  red.color = testing::rgb("FF0000");
  pptx::RunProperties blue;
  blue.color = testing::rgb("0000FF");
  pptx::RunProperties infinite;
  infinite.font_size_pt = kInf;
  auto view = story_view_of_paragraphs(
      "S", {paragraph({run("a", red), run("b", red)}), paragraph({run("a", red), run("b", blue)}),
            paragraph({run("i", infinite)})},
      testing::sample_theme());
  ASSERT_TRUE(view.ok());
  // Counts text and marks: "ab" and its mark make 3, "a", "b" and a mark another 3, "i" and a mark
  // 2, so 8 in all.
  EXPECT_EQ(view->length, 8u);
  // Neighbouring runs of equal style become one, while the red and blue runs of the next paragraph
  // stay apart.
  ASSERT_EQ(view->paragraphs[0].runs.size(), 1u);
  EXPECT_EQ(view->paragraphs[0].runs[0].text, "ab");
  EXPECT_EQ(view->paragraphs[1].runs.size(), 2u);
  // An infinite size is dropped, not stored, so the run reads as having no size.
  EXPECT_EQ(view->paragraphs[2].runs[0].style.font_size_pt, std::nullopt);
  EXPECT_EQ(view->paragraphs[2].id, "para:S:2");

  auto empty = story_view_of_paragraphs("S", {}, testing::sample_theme());
  // A body without paragraphs still gives one empty paragraph, whose mark is the single unit of
  // length.
  ASSERT_EQ(empty->paragraphs.size(), 1u);
  EXPECT_EQ(empty->paragraphs[0].id, "para:S:0");
  EXPECT_EQ(empty->length, 1u);
}

TEST(StoryLookup, NotFound) {
  // This document was never given a stories root, and the lookup must report that like any missing
  // story.
  crdt::Doc bare(3);
  EXPECT_EQ(fmt_edit_error(story_text(bare, "S").error()), "story S was not found");
  testing::StoryDoc deck;
  {
    auto txn = deck.doc.transact();
    // An id holding a plain value or a map is no text, so it counts as not found just like an
    // absent id.
    deck.stories().set(*txn, "plain", Any::string("text"));
    deck.stories().set_map(*txn, "map");
  }
  for (auto id : {"absent", "plain", "map"}) {
    auto got = story_text(deck.doc, id);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, EditErrorKind::StoryNotFound);
  }
}

// An empty story is well formed. Any other must end in a mark, and all its embeds must be of the
// kind "pilcrow", spelled exactly so, as "Pilcrow" is refused.
TEST_F(HandStory, MarkChecks) {
  const struct {
    const char* name;
    std::function<void(crdt::TextRef, crdt::Transaction&)> fill;
    const char* failure;  // nullptr: well formed
    uint32_t final_offset;
  } cases[] = {
      {"empty", [](crdt::TextRef, crdt::Transaction&) {}, nullptr, 0},
      {"two paragraphs",
       [](crdt::TextRef t, crdt::Transaction& x) {
         t.insert(x, 0, "ab");
         mark(t, x);
         // "ab" fills units 0 and 1 and the first mark unit 2, so "c" goes in at 3 and the last
         // mark lands on 4, the expected final offset.
         t.insert(x, 3, "c");
         mark(t, x);
       },
       nullptr, 4},
      {"text after the last mark",
       [](crdt::TextRef t, crdt::Transaction& x) {
         t.insert(x, 0, "a");
         mark(t, x);
         t.insert(x, 2, "b");
       },
       "has no final pilcrow", 0},
      {"text without marks", [](crdt::TextRef t, crdt::Transaction& x) { t.insert(x, 0, "abc"); },
       "has no final pilcrow", 0},
      {"mark without a kind",
       [](crdt::TextRef t, crdt::Transaction& x) {
         // The faulty mark comes first and a good one ends the story, so checking the last mark
         // alone would miss it. A later case has the two the other way round.
         mark(t, x, std::nullopt);
         mark(t, x);
       },
       "contains a non-pilcrow embed", 0},
      {"mark of another kind",
       [](crdt::TextRef t, crdt::Transaction& x) { mark(t, x, Any::string("Pilcrow")); },
       "contains a non-pilcrow embed", 0},
      {"kind that is not a string",
       [](crdt::TextRef t, crdt::Transaction& x) {
         mark(t, x);
         mark(t, x, Any::number(1));
       },
       "contains a non-pilcrow embed", 0},
  };
  for (const auto& c : cases) {
    build(c.fill);
    auto checked = check_story_marks(story(), "S");
    auto final_offset = final_pilcrow_offset(story());
    auto read = read_story_runs(story(), "S");
    if (c.failure == nullptr) {
      EXPECT_FALSE(checked.has_value()) << c.name;
      ASSERT_TRUE(final_offset.ok()) << c.name;
      EXPECT_EQ(*final_offset, c.final_offset) << c.name;
      EXPECT_TRUE(read.ok()) << c.name;
    } else {
      ASSERT_TRUE(checked.has_value()) << c.name;
      EXPECT_EQ(fmt_edit_error(*checked), std::string("invalid deck state: story S ") + c.failure) << c.name;
      // final_pilcrow_offset is given no id, so its message says "requested" where the others name
      // the story.
      EXPECT_EQ(fmt_edit_error(final_offset.error()), std::string("invalid deck state: story requested ") + c.failure)
          << c.name;
      // The reader must return the very error of the mark check, not one of its own.
      EXPECT_EQ(read.error(), *checked) << c.name;
    }
  }
}

// A text without any mark reads as no paragraphs, unlike a body without paragraphs, which is
// written with one mark.
TEST_F(HandStory, EmptyStoryReadsAsNoParagraphs) {
  build([](crdt::TextRef, crdt::Transaction&) {});
  auto view = read_story_runs(story(), "S");
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view->length, 0u);
  EXPECT_TRUE(view->paragraphs.empty());
}

// A value of the wrong kind costs only its own attribute and never the whole read. An integer 12
// is accepted as a font size, but integer 1 is not a boolean, "ALL" is not a known caps value, and
// unknown keys are ignored.
TEST_F(HandStory, AttributeValuesOfUnexpectedKindsAreUnset) {
  const struct {
    crdt::Attrs attributes;
    TextStyle style;
  } cases[] = {
      {{{"fontSize", Any::integer(12)}}, [] { TextStyle s; s.font_size_pt = 12.0; return s; }()},
      {{{"fontSize", Any::number(std::nan(""))}, {"spacing", Any::number(-kInf)}}, TextStyle{}},
      {{{"baseline", Any::number(-25)}, {"spacing", Any::number(2.5)}},
       [] { TextStyle s; s.baseline_pct = -25; s.spacing_pt = 2.5; return s; }()},
      {{{"caps", Any::string("ALL")}, {"bold", Any::string("true")}, {"italic", Any::integer(1)}}, TextStyle{}},
      {{{"caps", Any::string("small")}, {"bold", Any::boolean(false)}},
       [] { TextStyle s; s.caps = pptx::TextCaps::Small; s.bold = false; return s; }()},
      {{{"color", Any::number(5)}, {"underline", Any::string("sng")}, {"fontFamily", Any::string("Arial")},
        {"unknown", Any::string("x")}},
       [] { TextStyle s; s.underline = "sng"; s.font_family = "Arial"; return s; }()},
  };
  for (const auto& c : cases) {
    build([&](crdt::TextRef t, crdt::Transaction& x) {
      t.insert(x, 0, "a", c.attributes);
      // Without this closing mark the story would be refused before any attribute was looked at.
      mark(t, x);
    });
    auto view = read_story_runs(story(), "S");
    ASSERT_TRUE(view.ok());
    ASSERT_EQ(view->paragraphs.at(0).runs.size(), 1u);
    EXPECT_EQ(view->paragraphs[0].runs[0].style, c.style);
  }
}

// Levels are forced into the unsigned 32-bit range: -3 gives 0, 2.9 is cut to 2, and 1e12 stops at
// 4294967295. NaN, a string or a missing entry gives 0.
TEST_F(HandStory, MarkEntriesOfUnexpectedKinds) {
  const struct {
    std::optional<Any> level;
    uint32_t read;
  } cases[] = {
      {std::nullopt, 0},         {Any::number(-3), 0},    {Any::number(2.9), 2},
      {Any::number(1e12), 4294967295u}, {Any::integer(7), 7}, {Any::string("3"), 0},
      {Any::number(std::nan("")), 0},
  };
  for (const auto& c : cases) {
    build([&](crdt::TextRef t, crdt::Transaction& x) {
      auto m = mark(t, x);
      if (c.level) m.set(x, kMarkLevel, *c.level);
      // Alignment and paraId get wrong kinds in every case, so they are tested along with each
      // level. Alignment reads as unset.
      m.set(x, kMarkAlignment, Any::number(1));
      m.set(x, kMarkParaId, Any::boolean(true));
    });
    auto view = read_story_runs(story(), "S");
    ASSERT_TRUE(view.ok());
    const auto& p = view->paragraphs.at(0);
    EXPECT_EQ(p.level, c.read);
    EXPECT_EQ(p.id, "") << "a paraId that is not a string reads as empty";
    EXPECT_EQ(p.alignment, std::nullopt);
    EXPECT_EQ(p.bullet_json, std::nullopt);
  }
}

TEST_F(HandStory, RangeText) {
  // Lays out seven units: "a" 0, "b" 1, a mark at 2, "c" 3, the pair at 4 and 5, and the last mark
  // at 6.
  build([](crdt::TextRef t, crdt::Transaction& x) {
    t.insert(x, 0, "ab");
    mark(t, x);
    t.insert(x, 3, "c\xF0\x9F\x98\x80");  // c, then a surrogate pair at 4..6
    mark(t, x);
  });
  // Ranges count UTF-16 units with the end left out. Half of a pair comes out as U+FFFD, a
  // reversed range as nothing, and an end past the story is cut to its length.
  const struct {
    uint32_t start, end;
    const char* text;
  } cases[] = {
      {0, 7, "abc\xF0\x9F\x98\x80"},
      {1, 4, "bc"},  // crosses the first mark
      {2, 3, ""},    // the mark alone
      {5, 6, "\xEF\xBF\xBD"},  // second half of the pair
      {4, 5, "\xEF\xBF\xBD"},  // first half
      {3, 3, ""},
      {4, 1, ""},
      {6, 100, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(story_range_text(story(), c.start, c.end), c.text) << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace vmq::edit

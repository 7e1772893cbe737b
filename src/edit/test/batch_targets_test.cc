// Text targets over story projections, built over hand-made snapshots and
// package slides so each case shows exactly the shape of deck it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/batch/issues.h"
#include "edit/batch/text_matcher.h"
#include "edit/batch/text_targets.h"
#include "edit/batch/utf_units.h"

namespace vmq::edit {
namespace {

// Builders stack up a deck by hand: paragraphs from runs, a story whose length is added up from
// them, then shapes and slides, while range() and search() address that one story. Tests pass the
// deck, with an empty or a dated package, to the resolving functions and check either the resolved
// offsets or the issue's code, message and target. A story's length must equal its text plus one
// unit per paragraph mark, or resolving is refused. Other tests cover the pieces beneath:
// paragraph ids, common prefix and suffix, the matcher's cost, UTF-16 decoding and message limits.
StoryParagraph para(std::string id, std::vector<std::string> runs) {
  StoryParagraph p;
  p.id = std::move(id);
  for (auto& text : runs) p.runs.push_back({std::move(text), {}});
  return p;
}

// One story with the given paragraphs; its length counts one unit per mark.
StoryView story(std::string id, std::vector<StoryParagraph> paragraphs) {
  StoryView s;
  s.id = std::move(id);
  for (const auto& p : paragraphs) {
    // Counted in UTF-16 units, not bytes: an emoji of four UTF-8 bytes adds two.
    for (const auto& r : p.runs) s.length += static_cast<uint32_t>(utf16_count(r.text));
    // The last paragraph's mark counts as well, so paragraphs of two and three units give 3 + 4 =
    // 7.
    s.length += 1;
  }
  // Moved only here, since the loop above still reads the paragraphs.
  s.paragraphs = std::move(paragraphs);
  return s;
}

// The defaults let a call give just an id for a shape without text, or an empty story list and
// children for a group.
ShapeRecord shape(std::string id, std::vector<StoryView> stories = {}, std::vector<ShapeRecord> children = {}) {
  ShapeRecord r;
  r.id = std::move(id);
  r.textStories = std::move(stories);
  r.children = std::move(children);
  return r;
}

// Slide "S1" with shape "S1:shape:0" whose story holds the paragraphs.
DeckSnapshot one_story_deck(std::vector<StoryParagraph> paragraphs) {
  DeckSnapshot deck;
  SlideRecord slide;
  slide.id = "S1";
  slide.shapes.push_back(shape("S1:shape:0", {story("story:S1:shape:0:0", std::move(paragraphs))}));
  deck.slides.push_back(std::move(slide));
  // The second slide holds a shape without stories. It lets tests pair a shape or story with the
  // wrong slide or shape, and gives nested groups a place.
  SlideRecord other;
  other.id = "S2";
  other.shapes.push_back(shape("S2:shape:0"));
  deck.slides.push_back(std::move(other));
  return deck;
}

// With no package slide to match, paragraphs have no source counterpart, so they carry no fields
// and stay editable.
const std::vector<pptx::Slide> kNoPackage;

pptx::TextRun text_run(std::string text) {
  pptx::TextRun run;
  run.text = std::move(text);
  return run;
}

// Offsets are taken as given, reversed or too large ones included.
TextRange range(uint32_t start, uint32_t end) { return {"S1", "S1:shape:0", "story:S1:shape:0:0", start, end}; }

SearchTarget search(std::string text) { return {{"S1", "S1:shape:0", "story:S1:shape:0:0"}, std::move(text)}; }

TEST(CommonPrefixSuffix, CountsWholeCharactersWithoutOverlap) {
  struct Case {
    std::string a, b;
    size_t p, s;
  };
  // Texts may share a byte without sharing a character: C3 A9 and C3 A8 have the same first byte,
  // C3 A9 and C2 A9 the same last one, and both pairs count 0. In "aa" against "aaa" the prefix
  // uses up the shorter text, so no suffix is left. "Date: 1" and "Day: 1" share "Da" and ": 1",
  // hence 2 and 3.
  const Case cases[] = {
      {"abc", "abc", 3, 0},           {"abXc", "abYc", 2, 1},      {"\xC3\xA9", "\xC3\xA8", 0, 0},
      {"aa", "aaa", 2, 0},            {"xab", "yab", 0, 2},        {"ab", "b", 0, 1},
      {"x\xC3\xA9", "y\xC2\xA9", 0, 0}, {"", "abc", 0, 0},          {"Date: 1", "Day: 1", 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common_prefix_suffix(c.a, c.b), std::pair(c.p, c.s)) << c.a << " / " << c.b;
  }
}

TEST(FindParagraphById, ReadsOnlyTheStoryIndexForm) {
  std::vector<pptx::TextParagraph> paragraphs(3);
  paragraphs[2].runs.push_back(text_run("third"));
  // Accepted ids are "para:", the story id, a colon and a decimal index with an optional plus
  // sign. Index 3 is one past the three paragraphs, and the twenty-digit index exceeds 64 bits;
  // both give null instead of wrapping or reading outside the list.
  const struct {
    const char* id;
    int index;  // -1: none
  } cases[] = {{"para:st:0", 0}, {"para:st:+2", 2}, {"para:st:3", -1}, {"para:st:", -1}, {"para:st:+", -1},
               {"para:st:-1", -1}, {"para:st:1x", -1}, {"para:other:0", -1}, {"para:st", -1},
               {"para:st:99999999999999999999", -1}, {"para:", -1}, {"x:1:2:0", -1}};
  for (const auto& c : cases) {
    const pptx::TextParagraph* found = find_paragraph_by_id(paragraphs, "st", c.id);
    if (c.index < 0) {
      EXPECT_EQ(found, nullptr) << c.id;
    } else {
      // Addresses are compared, so the result must point into the given list, not at an equal
      // paragraph.
      EXPECT_EQ(found, &paragraphs[c.index]) << c.id;
    }
  }
}

TEST(StoryProjection, JoinsParagraphsWithOneUnitPerMark) {
  // The units are a 0, a 1, mark 2, A 3, line break 4, b 5. Mark and line break both appear as a
  // newline in the text; lineBreaks tells them apart. The last paragraph's mark adds no newline,
  // so the text has 6 units while the story's length is 7.
  const DeckSnapshot deck = one_story_deck({para("p1", {"a", "a"}), para("p2", {"A\nb"})});
  const auto& slide = deck.slides[0];
  auto projection = resolve_text_targets(kNoPackage, slide, slide.shapes[0], slide.shapes[0].textStories[0]);
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->text, u"aa\nA\nb");
  ASSERT_EQ(projection->paragraphs.size(), 2u);
  EXPECT_EQ(projection->paragraphs[0].start, 0u);
  EXPECT_EQ(projection->paragraphs[0].end, 2u);
  EXPECT_EQ(projection->paragraphs[1].start, 3u);
  EXPECT_EQ(projection->paragraphs[1].end, 6u);
  EXPECT_EQ(projection->paragraphs[1].lineBreaks, std::vector<uint32_t>{4});
  EXPECT_TRUE(projection->paragraphs[1].editable);
}

TEST(StoryProjection, RefusesAStoryItsParagraphsDoNotCover) {
  DeckSnapshot deck = one_story_deck({para("p1", {"abc"})});
  // This is a writable record inside the deck; changes made through it are what
  // resolve_text_target sees further down.
  auto& slide = deck.slides.edit(0);
  slide.shapes[0].textStories[0].length += 1;  // something besides text and marks
  auto projection = resolve_text_targets(kNoPackage, slide, slide.shapes[0], slide.shapes[0].textStories[0]);
  ASSERT_FALSE(projection);
  EXPECT_EQ(projection.error().text, "story \"story:S1:shape:0:0\" holds content its text projection cannot address");
  // A story without paragraphs has length 0, which does add up, yet it is refused too.
  slide.shapes[0].textStories[0] = story("story:S1:shape:0:0", {});
  EXPECT_FALSE(resolve_text_targets(kNoPackage, slide, slide.shapes[0], slide.shapes[0].textStories[0]));
  // Reached through an address, the refusal arrives as an issue with a code, even for the empty
  // range 0..0.
  auto found = resolve_text_target(deck, kNoPackage, TextTarget(range(0, 0)));
  ASSERT_FALSE(found);
  EXPECT_EQ(found.issue().code, IssueCode::Unsupported);
}

// A package slide whose shape 0 (id 7) has one paragraph: "Date: " and a
// date field "1/2".
std::vector<pptx::Slide> dated_package() {
  pptx::Shape box;
  // This id and the part path below link a deck record to its package shape; the tests set
  // sourceId and sourcePartPath to match them.
  box.header.id = 7;
  pptx::TextBody body;
  pptx::TextParagraph paragraph;
  paragraph.runs.push_back(text_run("Date: "));
  pptx::TextRun field = text_run("1/2");
  // The type set here is what the projection reports for the field. "Date: " takes 0..6, which
  // puts the field at 6..9.
  field.field_type = "datetime";
  field.field_id = "{1}";
  paragraph.runs.push_back(field);
  body.paragraphs.push_back(paragraph);
  box.text = body;
  pptx::Slide slide;
  slide.part_path = "ppt/slides/slide1.xml";
  slide.shapes.emplace_back(std::move(box));
  return {slide};
}

TEST(StoryProjection, LocatesPackageFieldsInTheCurrentText) {
  const std::vector<pptx::Slide> package = dated_package();
  // In "Day: 1/2" the letters "te" became "y", one unit fewer, so the field moves from 6..9 to
  // 5..8. "Date: 1/3" changes the field's last unit, at 8, so no field is reported and the
  // paragraph stops being editable.
  const struct {
    const char* current;
    bool editable;
    std::vector<FieldRange> fields;
  } cases[] = {
      {"Date: 1/2", true, {{"datetime", 6, 9}}},
      {"Day: 1/2", true, {{"datetime", 5, 8}}},      // the edit before the field moves it
      {"Date: 1/3", false, {}},                      // an edit inside the field
      {"Date: ", false, {}},                         // ... or one that removes it
  };
  for (const auto& c : cases) {
    // The paragraph id has the story-index form with index 0, which ties it to the package's first
    // paragraph.
    DeckSnapshot deck = one_story_deck({para("para:story:S1:shape:0:0:0", {c.current})});
    SlideRecord& slide = deck.slides.edit(0);
    slide.sourcePartPath = "ppt/slides/slide1.xml";
    slide.shapes[0].sourceId = 7;
    auto projection = resolve_text_targets(package, slide, slide.shapes[0], slide.shapes[0].textStories[0]);
    ASSERT_TRUE(projection);
    const ProjectedParagraph& p = projection->paragraphs[0];
    EXPECT_EQ(p.editable, c.editable) << c.current;
    EXPECT_EQ(p.fields, c.fields) << c.current;
  }
  // Another source id or a paragraph of another form has no counterpart.
  DeckSnapshot deck = one_story_deck({para("para:story:S1:shape:0:0:0", {"Date: 1/3"})});
  deck.slides.edit(0).sourcePartPath = "ppt/slides/slide1.xml";
  // Source id 8 matches no package shape, so the text "Date: 1/3", not editable in the table
  // above, is editable here: there is no source paragraph to hold it against.
  deck.slides.edit(0).shapes[0].sourceId = 8;
  auto projection = resolve_text_targets(package, deck.slides[0], deck.slides[0].shapes[0],
                                         deck.slides[0].shapes[0].textStories[0]);
  ASSERT_TRUE(projection);
  EXPECT_TRUE(projection->paragraphs[0].editable);
  EXPECT_TRUE(projection->paragraphs[0].fields.empty());
}

TEST(TextTargets, RangeChecksInOrder) {
  // "ab😀c" holds a surrogate pair at 2..4.
  const DeckSnapshot deck = one_story_deck({para("p", {"ab\xF0\x9F\x98\x80" "c"})});
  // The length 5 leaves out the closing mark, so 5..5 is a valid empty range at the end and 6 is
  // too far. Range 3..1 also starts inside the pair, yet the reversed order is what gets reported.
  // Either end at 3 splits the pair.
  const struct {
    uint32_t start, end;
    const char* message;  // null: resolves
  } cases[] = {
      {0, 5, nullptr},
      {2, 4, nullptr},
      {5, 5, nullptr},
      {0, 6, "offset 6 exceeds the story's text length 5"},
      {3, 1, "range end 1 precedes its start 3"},
      {3, 4, "range offsets must not split a surrogate pair"},
      {2, 3, "range offsets must not split a surrogate pair"},
  };
  for (const auto& c : cases) {
    auto found = resolve_text_target(deck, kNoPackage, TextTarget(range(c.start, c.end)));
    if (c.message == nullptr) {
      ASSERT_TRUE(found) << c.start;
      EXPECT_EQ(found->start, c.start);
      EXPECT_EQ(found->end, c.end);
    } else {
      ASSERT_FALSE(found);
      EXPECT_EQ(found.issue().code, IssueCode::InvalidStep);
      EXPECT_EQ(found.issue().message, c.message);
      ASSERT_TRUE(found.issue().target);
      // The issue hands back the range as asked, even when its offsets are unusable.
      EXPECT_EQ(*found.issue().target, EditTarget(range(c.start, c.end)));
    }
  }
}

TEST(TextTargets, AddressLookupsNameWhatWasAsked) {
  DeckSnapshot deck = one_story_deck({para("p", {"Hello"})});
  // A chain of 32 groups puts the innermost shape at depth 33.
  ShapeRecord deep = shape("deep");
  // Each round wraps the shape in one more group, so g31 ends up outermost at depth 1, g0 at depth
  // 32 and "deep" at 33.
  for (int i = 0; i < 32; ++i) deep = shape("g" + std::to_string(i), {}, {deep});
  deck.slides.edit(1).shapes.push_back(deep);
  // Lookup goes from slide to shape to story and reports the first failure, so the unknown story
  // "x" does not show up in these messages. An id that exists elsewhere in the deck gets
  // InvalidStep and a message naming its owner; an id found nowhere gets MissingTarget.
  const struct {
    StoryTarget target;
    IssueCode code;
    const char* message;
  } cases[] = {
      {{"nope", "S1:shape:0", "x"}, IssueCode::MissingTarget, "slide \"nope\" was not found"},
      {{"S1", "nope", "x"}, IssueCode::MissingTarget, "shape \"nope\" was not found"},
      {{"S2", "S1:shape:0", "x"}, IssueCode::InvalidStep, "shape \"S1:shape:0\" belongs to slide \"S1\", not \"S2\""},
      {{"S2", "S2:shape:0", "story:S1:shape:0:0"},
       IssueCode::InvalidStep,
       "story \"story:S1:shape:0:0\" belongs to shape \"S1:shape:0\", not \"S2:shape:0\""},
      {{"S1", "S1:shape:0", "nope"}, IssueCode::MissingTarget, "story \"nope\" was not found"},
      {{"S2", "deep", "x"}, IssueCode::LimitExceeded, "shapes nested deeper than 32 levels are not addressable"},
  };
  for (const auto& c : cases) {
    const EditTarget target = c.target;
    auto found = resolve_story_target(deck, kNoPackage, c.target, target);
    ASSERT_FALSE(found) << c.message;
    EXPECT_EQ(found.issue().code, c.code);
    EXPECT_EQ(found.issue().message, c.message);
  }
  // Depth 32 is still addressable.
  const EditTarget target = StoryTarget{"S2", "g0", "x"};
  // g1 sits at depth 31, inside g31 and the groups between, so it is found but is not top level.
  auto shape31 = resolve_shape_target(deck, "S2", "g1", target);
  ASSERT_TRUE(shape31);
  EXPECT_FALSE(shape31->topLevel);
  EXPECT_TRUE(resolve_shape_target(deck, "S2", "g31", target)->topLevel);
  EXPECT_TRUE(resolve_shape_target(deck, "S2", "g0", target));
}

TEST(TextTargets, SearchFindsExactlyOneOccurrence) {
  // The units are aaa 0..3, mark 3, x 4, line break 5, y 6, the pair 7..9 and z 9. "aa" fits at
  // both 0 and 1, and overlapping matches are enough to make it ambiguous.
  const DeckSnapshot deck = one_story_deck({para("p1", {"aaa"}), para("p2", {"x\ny\xF0\x9F\x98\x80z"})});
  // A long search text is quoted only up to 64 characters, and the ellipsis stands outside the
  // quotes.
  const struct {
    std::string text;
    IssueCode code;  // InvalidStep with empty message: resolves
    std::string message;
    uint32_t start = 0, end = 0;
  } cases[] = {
      {"aa", IssueCode::AmbiguousTarget, "search text \"aa\" occurs more than once"},
      {"aaa", IssueCode::InvalidStep, "", 0, 3},
      {"x\ny", IssueCode::InvalidStep, "", 4, 7},     // across a line break
      {"z", IssueCode::InvalidStep, "", 9, 10},       // after a pair: UTF-16 offsets
      {"a\nx", IssueCode::MissingTarget, "search text \"a\\nx\" was not found"},  // never across paragraphs
      {"AAA", IssueCode::MissingTarget, "search text \"AAA\" was not found"},
      {"", IssueCode::InvalidStep, "search text must not be empty"},
      {std::string(70, 'q'), IssueCode::MissingTarget,
       "search text \"" + std::string(64, 'q') + "\"\u2026 was not found"},
  };
  for (const auto& c : cases) {
    auto found = resolve_text_target(deck, kNoPackage, TextTarget(search(c.text)));
    // The message decides, not the code, because InvalidStep also belongs to the refused empty
    // text.
    if (c.message.empty()) {
      ASSERT_TRUE(found) << c.text;
      EXPECT_EQ(found->start, c.start) << c.text;
      EXPECT_EQ(found->end, c.end) << c.text;
    } else {
      ASSERT_FALSE(found) << c.text;
      EXPECT_EQ(found.issue().code, c.code);
      EXPECT_EQ(found.issue().message, c.message);
    }
  }
}

TEST(TextTargets, ParagraphsInRange) {
  // p1 spans 0..2 with its mark at 2, and p2 spans 3..5. A range's end is exclusive, so 2..3 takes
  // only p1's mark and leaves p2 out, while the empty ranges 2..2 and 3..3 belong to the paragraph
  // they stand in.
  const DeckSnapshot deck = one_story_deck({para("p1", {"aa"}), para("p2", {"Aa"})});
  auto projection = resolve_story_target(deck, kNoPackage, {"S1", "S1:shape:0", "story:S1:shape:0:0"},
                                         EditTarget(SlideTarget{"S1"}));
  ASSERT_TRUE(projection);
  const struct {
    uint32_t start, end;
    std::vector<std::string> ids;
  } cases[] = {{2, 3, {"p1"}}, {3, 3, {"p2"}}, {2, 2, {"p1"}}, {0, 5, {"p1", "p2"}}, {1, 4, {"p1", "p2"}},
               {5, 5, {"p2"}}};
  for (const auto& c : cases) {
    std::vector<std::string> ids;
    for (const ProjectedParagraph* p : paragraphs_in_range(*projection, c.start, c.end)) ids.push_back(p->id);
    EXPECT_EQ(ids, c.ids) << c.start << ".." << c.end;
  }
}

TEST(TextMatcher, FindsOverlappingMatchesOneCharacterApart) {
  // After a match the search resumes one character on, not past the match, so "aa" in "aaaa" is
  // found at 0, 1 and 2.
  const TextPattern pattern = text_pattern("aa");
  TextMatcher matcher = text_matcher(pattern, "aaaa");
  std::vector<size_t> starts;
  while (auto match = next_text_match(matcher)) starts.push_back(match->first);
  EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 2}));
  // An empty pattern matches nowhere, rather than at each position.
  const TextPattern empty = text_pattern("");
  TextMatcher none = text_matcher(empty, "abc");
  EXPECT_FALSE(next_text_match(none));
  // A needle longer than the text must end the search at once, without a partial match.
  const TextPattern longer = text_pattern("abcd");
  TextMatcher shorter = text_matcher(longer, "abc");
  EXPECT_FALSE(next_text_match(shorter));
}

TEST(TextMatcher, ComparisonsStayLinearOnAWorstCaseNeedle) {
  const size_t mi = size_t{1} << 20;
  const std::string haystack(8 * mi, 'a');
  // The needle fails only on its last character, so a plain search would compare about 4 Mi
  // characters at each of about 4 Mi starts, some 2 to the 44th in all.
  const TextPattern pattern = text_pattern(std::string(4 * mi - 1, 'a') + "b");
  TextMatcher matcher = text_matcher(pattern, haystack);
  EXPECT_FALSE(next_text_match(matcher));
  // Counts are bounded instead of time, so the result does not depend on the machine: at most
  // 8388608 comparisons for the pattern and 16777216 for the scan.
  EXPECT_LE(pattern.comparisons, 2 * pattern.needle.size());
  EXPECT_LE(matcher.comparisons, 2 * haystack.size());
}

TEST(Utf16RangeText, DecodesAndReplacesLonePairHalves) {
  // The emoji is the surrogate pair at 1..3, so 0..2 cuts it and the lone half becomes U+FFFD, EF
  // BF BD in UTF-8. An empty range gives empty text even between the halves.
  const std::u16string units = u"a\U0001F600b";
  // The literal is split before "b" because b is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(utf16_range_text(units, 0, 4), "a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(utf16_range_text(units, 0, 2), "a\xEF\xBF\xBD");
  EXPECT_EQ(utf16_range_text(units, 2, 2), "");
}

TEST(BatchIssues, CutMessagesAndDropOversizedTargets) {
  EXPECT_EQ(batch_error_at(IssueCode::InvalidStep, std::string(512, 'm')).message, std::string(512, 'm'));
  // One character over the limit: 512 are kept and the ellipsis comes on top of them.
  EXPECT_EQ(batch_error_at(IssueCode::InvalidStep, std::string(513, 'm')).message, std::string(512, 'm') + "\u2026");
  std::string accents;
  // 600 accented letters take 1200 bytes. The cut keeps 512 letters, 1024 bytes, plus three for
  // the ellipsis, so the limit does not count bytes.
  for (int i = 0; i < 600; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(batch_error(IssueCode::InvalidStep, accents).message.size(), 1024u + 3u);
  EXPECT_EQ(batch_error_at(IssueCode::InvalidStep, "").message, "");
  // {"kind":"slide","slideId":"…"} is 29 bytes around the id.
  const EditTarget exact = SlideTarget{std::string(65536 - 29, 's')};
  EXPECT_TRUE(batch_error_at(IssueCode::InvalidStep, "m", &exact).target);
  // This target comes to 65537 bytes, one too many. The issue is still made, but its target is
  // left out whole, not shortened.
  const EditTarget over = SlideTarget{std::string(65536 - 28, 's')};
  EXPECT_FALSE(batch_error_at(IssueCode::InvalidStep, "m", &over).target);
  // Exactly 64 characters fit, so no ellipsis is added.
  EXPECT_EQ(quote_for_message(std::string(64, 'x')), "\"" + std::string(64, 'x') + "\"");
  // Tab, quote and backslash get short escapes; the control character 1 is written as a code point
  // in braces.
  EXPECT_EQ(quote_for_message("a\t\"\\\x01"), "\"a\\t\\\"\\\\\\u{1}\"");
}

}  // namespace
}  // namespace vmq::edit

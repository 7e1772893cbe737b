// Batch edits over a small session: validation order and messages, the
// overlap test, staging on a fork, adoption with its undo grouping, and a
// refused batch leaving everything as it was.
#include <gtest/gtest.h>

#include <string>

#include "edit/batch/batch_edits.h"
#include "edit/requests/request_json.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/text_edits/text_edits.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;

// Small builders turn step targets into JSON text, and request() wraps the steps with the
// session's current version token and reads them into an EditRequest. Tests hand that request to
// validate_edits or apply_edits, then judge the JSON answer by substring or through
// failure_message, and the deck through title_text, the undo count and the fixture's state.
// Because the token is taken when request() runs, a request has to be built after any edit that
// precedes it in the same session. Session state lives in an EditFixture local to the test or loop
// round, so edits do not reach other cases.
constexpr const char* kSlide = "slide:0:256";
constexpr const char* kTitle = "slide:0:256:shape:0";
// Ids nest: the shape id extends the slide id, and the story id is "story:" plus the shape id plus
// ":0". title_text reads the same place by position, so the two must keep pointing at one story.
constexpr const char* kStory = "story:slide:0:256:shape:0:0";

// Offsets go in unchecked, so cases can build ranges that must be refused, such as 3..1 or 5..12.
std::string title_range(uint32_t start, uint32_t end) {
  return std::string(R"({"kind":"range","slideId":")") + kSlide + R"(","shapeId":")" + kTitle +
         R"(","storyId":")" + kStory + R"(","start":)" + std::to_string(start) + R"(,"end":)" + std::to_string(end) +
         "}";
}

// The text is pasted in without JSON escaping, so it must not hold quotes or bare backslashes. The
// scope limits the search to the title's story.
std::string title_search(const std::string& text) {
  return std::string(R"({"kind":"search","text":")") + text + R"(","within":{"slideId":")" + kSlide +
         R"(","shapeId":")" + kTitle + R"(","storyId":")" + kStory + R"("}})";
}

// The steps come as a comma-separated list of objects without brackets; an empty string gives an
// empty list.
EditRequest request(EditSession& session, const std::string& steps, const std::string& history = "separate") {
  const std::string text = R"({"expectVersion":")" + version_token(session) + R"(","history":")" + history +
                           R"(","steps":[)" + steps + "]}";
  auto read = read_edit_request(text);
  // A fatal assertion cannot be used in a function that returns a value, so a failed read is
  // recorded here and the caller goes on with an empty request.
  EXPECT_TRUE(read.ok()) << text;
  return read.ok() ? std::move(*read) : EditRequest{};
}

std::string title_text(EditFixture& f) {
  auto snapshot = snapshot_deck(f.s());
  std::string text;
  for (const auto& paragraph : snapshot->slides[0].shapes[0].textStories[0].paragraphs) {
    for (const auto& run : paragraph.runs) text += run.text;
    // The mark follows each paragraph, empty ones too, so "Hello world||" means a first paragraph
    // with text and a second with none.
    text += "|";
  }
  return text;
}

// The message of the failure answer, or "" for a success.
std::string failure_message(const std::string& answer) {
  auto parsed = json::from_text<json::Value>(answer);
  const json::Value* failure = parsed->find("failure");
  return failure == nullptr ? "" : failure->find("message")->as_string();
}

// "Hello world" has 11 units, so the insertion after "world" lands at 11 and the receipt's range
// ends at 12.
TEST(BatchEdits, ApplyInsertsAndOneUndoRevertsIt) {
  EditFixture f;
  const std::string base = version_token(f.s());
  // Starts false, so a later true must have come from apply_edits.
  bool applied = false;
  auto answer = apply_edits(
      f.s(), request(f.s(), R"({"op":"insertText","target":)" + title_search("world") + R"(,"at":"end","text":"!"})"),
      applied);
  ASSERT_TRUE(answer.ok());
  EXPECT_TRUE(applied);
  EXPECT_EQ(title_text(f), "Hello world!||");
  EXPECT_NE(version_token(f.s()), base);
  EXPECT_NE(answer->find(R"("applied":true)"), std::string::npos) << *answer;
  // The receipt's range is where the inserted text stands.
  EXPECT_NE(answer->find(R"("end":12,"kind":"range")"), std::string::npos) << *answer;
  EXPECT_EQ(f.undo_steps(), 1u);
  ASSERT_TRUE(undo_step(f.s()).ok());
  EXPECT_EQ(title_text(f), "Hello world||");
}

// The snapshot an applied batch leaves holds a new record for the slide it
// reached and shares the other with the snapshot before it; it reads as
// the deck does.
TEST(BatchEdits, TheNextSnapshotSharesTheSlidesTheBatchLeftAlone) {
  EditFixture f;
  // Held across the edit so that the later snapshot can be compared with it record by record.
  auto before = shared_snapshot(f.s());
  ASSERT_TRUE(before.ok());
  ASSERT_EQ((*before)->slides.size(), 2u);
  bool applied = false;
  auto answer = apply_edits(f.s(), request(f.s(), R"({"op":"insertText","target":)" + title_search("world") +
                                                       R"(,"at":"end","text":"!"})"),
                            applied);
  ASSERT_TRUE(answer.ok());
  ASSERT_TRUE(applied) << *answer;
  auto after = shared_snapshot(f.s());
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE((*after)->slides.shares(0, (*before)->slides, 0));
  EXPECT_TRUE((*after)->slides.shares(1, (*before)->slides, 1));
  // A snapshot read separately from the session would expose a shared record that had gone stale,
  // which the sharing checks alone cannot show.
  auto read = snapshot_deck(f.s());
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(same_snapshot(**after, *read));
}

TEST(BatchEdits, HistoryNoneStaysOutOfTheUndoHistory) {
  EditFixture f;
  bool applied = false;
  // Range 0..6 covers "Hello" and its space, which leaves "world". The edit takes effect and is
  // recorded under kHostOrigin, yet adds no undo step.
  auto answer = apply_edits(f.s(), request(f.s(), R"({"op":"deleteText","target":)" + title_range(0, 6) + "}", "none"),
                            applied);
  ASSERT_TRUE(answer.ok());
  EXPECT_TRUE(applied);
  EXPECT_EQ(title_text(f), "world||");
  EXPECT_EQ(f.undo_steps(), 0u);
  EXPECT_EQ(f.origins.back(), kHostOrigin);
}

TEST(BatchEdits, TextChangesRunFromTheEndAndReceiptsFollowThem) {
  EditFixture f;
  bool applied = false;
  // Both targets refer to the unedited text: the insertion at 0 and "world" at 6..11. Changing the
  // later place first keeps the earlier offset valid; the receipt then gives 6 + 4 = 10 and 10 + 5
  // = 15.
  auto answer = apply_edits(f.s(),
                            request(f.s(), R"({"op":"insertText","target":)" + title_range(0, 0) +
                                               R"(,"at":"start","text":"Oh, "},{"op":"replaceText","target":)" +
                                               title_search("world") + R"(,"text":"there"})"),
                            applied);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(title_text(f), "Oh, Hello there||");
  // The replacement moved by the four units inserted before it.
  EXPECT_NE(answer->find(R"("end":15,"kind":"range","shapeId":")" + std::string(kTitle) + R"(","slideId":")" +
                         kSlide + R"(","start":10)"),
            std::string::npos)
      << *answer;
}

TEST(BatchEdits, RefusalsNameTheirStep) {
  // An empty message marks a batch that must pass. Two insertions at 5..5 conflict, while
  // deletions 0..2 and 2..4 only touch and are accepted. Range 5..12 is refused because the first
  // paragraph's text ends at 11 and its mark takes that unit, so 12 lies in the second paragraph.
  const struct {
    std::string steps;
    std::string message;
  } cases[] = {
      {R"({"op":"insertText","target":)" + title_range(5, 5) + R"(,"at":"start","text":"a"},{"op":"insertText","target":)" +
           title_range(5, 5) + R"(,"at":"start","text":"b"})",
       "step 1 conflicts with step 0"},
      {R"({"op":"deleteText","target":)" + title_range(0, 2) + R"(},{"op":"deleteText","target":)" + title_range(2, 4) +
           "}",
       ""},
      {R"({"op":"deleteText","target":)" + title_range(0, 2) + R"(,"expect":{"text":"hE"}})",
       "the target reads \"He\", not the expected \"hE\""},
      {R"({"op":"deleteText","target":)" + title_range(3, 1) + "}", "range end 1 precedes its start 3"},
      {R"({"op":"deleteText","target":)" + title_search("zzz") + "}", "search text \"zzz\" was not found"},
      {R"({"op":"deleteText","target":)" + title_search("l") + "}", "search text \"l\" occurs more than once"},
      {R"({"op":"deleteText","target":)" + title_range(5, 12) + "}", "a text range must stay within one paragraph"},
      {R"({"op":"insertText","target":)" + title_range(5, 5) + R"(,"at":"start","text":"a\nb"})",
       "inserted text may not contain paragraph or line breaks"},
      {R"({"op":"setParagraphAlignment","target":)" + title_range(0, 1) + R"(,"alignment":"center"})",
       "invalid text: unrecognized paragraph alignment \"center\""},
      {R"({"op":"setShapeRect","target":{"slideId":"slide:0:256","shapeId":"slide:0:256:shape:3.0"},"rect":{"x":0,"y":0,"width":1,"height":1}})",
       "geometry, fill and outline steps address shapes at the top of a slide"},
      {R"({"op":"setShapeRect","target":{"slideId":"slide:0:256","shapeId":"slide:0:256:shape:0"},"rect":{"x":0,"y":0,"width":1,"height":1},"expect":{"rect":{"x":0,"y":0,"width":10,"height":20}}})",
       "the shape's rectangle is ShapeRect { x: 10, y: 20, width: 100, height: 50 }, not the expected ShapeRect { x: 0, "
       "y: 0, width: 10, height: 20 }"},
      // The picture takes no fill: refused here, not when staged.
      {R"({"op":"setShapeFill","target":{"slideId":"slide:0:256","shapeId":"slide:0:256:shape:1"},"color":"00FF00"})",
       "only preset shapes support shape styling"},
  };
  for (const auto& c : cases) {
    // A fresh session per case is needed because the accepted deletions really change the deck.
    EditFixture f;
    const auto before = f.state();
    auto answer = validate_edits(f.s(), request(f.s(), c.steps));
    // A refusal is still an ok result; its reason travels inside the answer's JSON.
    ASSERT_TRUE(answer.ok()) << fmt_edit_error(answer.error());
    EXPECT_EQ(failure_message(*answer), c.message) << *answer;
    bool applied = false;
    // The same steps go through apply_edits too, which must refuse what validation refused and
    // leave the state as it was.
    auto applied_answer = apply_edits(f.s(), request(f.s(), c.steps), applied);
    ASSERT_TRUE(applied_answer.ok());
    if (!c.message.empty()) {
      EXPECT_FALSE(applied);
      EXPECT_EQ(f.state(), before) << c.message;
    }
  }
}

TEST(BatchEdits, RequestWideLimitsComeFirst) {
  EditFixture f;
  std::string steps;
  // 129 steps is one past the limit, and the answer reports the count rather than anything about a
  // single step.
  for (int i = 0; i < 129; ++i) steps += std::string(i ? "," : "") + R"({"op":"deleteText","target":)" + title_range(0, 0) + "}";
  EXPECT_EQ(failure_message(*validate_edits(f.s(), request(f.s(), steps))), "a batch holds at most 128 steps");
  std::string big;
  // This character takes four UTF-8 bytes but two UTF-16 units, so 524288 copies make exactly
  // 1048576 units, the largest insertion accepted. One more "a" makes 1048577 and is refused.
  for (int i = 0; i < 524288; ++i) big += "\xF0\x9F\x98\x80";
  // The step's JSON is left open inside its text member; the calls below close it with a quote and
  // a brace.
  const std::string insert = R"({"op":"insertText","target":)" + title_range(0, 0) + R"(,"at":"start","text":")";
  EXPECT_EQ(failure_message(*validate_edits(f.s(), request(f.s(), insert + big + "\"}"))), "");
  EXPECT_EQ(failure_message(*validate_edits(f.s(), request(f.s(), insert + big + "a\"}"))),
            "a batch inserts at most 1048576 UTF-16 units");
  EditRequest stale = request(f.s(), "");
  // The added "0" makes the token differ from the session's current one.
  stale.expectVersion += "0";
  EXPECT_EQ(failure_message(*validate_edits(f.s(), stale)), "the deck changed since the expected version was read");
}

TEST(BatchEdits, ValidationChangesNothingAndRepeats) {
  EditFixture f;
  const auto before = f.state();
  const EditRequest edit = request(f.s(), R"({"op":"replaceText","target":)" + title_search("Hello") + R"(,"text":"Howdy"})");
  auto first = validate_edits(f.s(), edit);
  // The same request is good twice only because the first run does not move the version its token
  // names.
  auto second = validate_edits(f.s(), edit);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_NE(first->find(R"("wouldApply":true)"), std::string::npos);
  EXPECT_EQ(f.state(), before);
}

TEST(BatchEdits, UnchangedNotesApplyNothing) {
  EditFixture f;
  const auto before = f.state();
  // Starts true, so the false below proves that apply_edits writes the flag even when there is
  // nothing to do.
  bool applied = true;
  auto answer =
      apply_edits(f.s(), request(f.s(), R"({"op":"setSlideNotes","target":{"slideId":"slide:0:256"},"text":"Speak slowly"})"),
                  applied);
  ASSERT_TRUE(answer.ok());
  EXPECT_FALSE(applied);
  EXPECT_NE(answer->find(R"("applied":false)"), std::string::npos);
  EXPECT_EQ(f.state(), before);
}

TEST(ForkSession, WritesUnderASafeOddClientId) {
  EditFixture f(testing::small_package(), 1234);
  // 9007199254740991 is 2 to the 53rd minus 1, the top of the range in which a double holds every
  // integer exactly. It is odd, so subtracting the even id 1234 gives the odd 9007199254739757.
  EXPECT_EQ(fork_client_id(1234), 9007199254740991ULL - 1234);
  EXPECT_EQ(fork_client_id(1234) % 2, 1u);
  auto fork = fork_session(f.s());
  ASSERT_TRUE(fork.ok());
  // Only the fork's document writes under the derived id, which keeps its new changes apart from
  // those of the live document; the session around it still reports 1234.
  EXPECT_EQ((*fork)->doc().client_id(), fork_client_id(1234));
  EXPECT_EQ((*fork)->client_id(), 1234u);
  EXPECT_EQ((*fork)->session_id(), 0u);
  // A copy of the live document: the same whole state.
  EXPECT_EQ(crdt::encode_state_as_update((*fork)->doc()), crdt::encode_state_as_update(f.s().doc()));
  // Taken after the fork exists, so the comparison shows that a deletion in the fork does not
  // reach the live session.
  const auto before = f.state();
  ASSERT_TRUE(delete_text_range(**fork, OriginKind::Local, kStory, 0, 1).ok());
  EXPECT_EQ(f.state(), before);
}

}  // namespace
}  // namespace vmq::edit

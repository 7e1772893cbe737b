#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "edit/ops/edit_transaction.h"
#include "edit/ops/element_ids.h"
#include "edit/ops/slide_notes.h"
#include "edit/ops/story_paragraphs.h"
#include "edit/rows/root_access.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;

const std::string kSlide = "slide:0:256";

// Writes one meta key, the smallest change an edit can make.
EditStatus touch(EditSession& session, OriginKind origin, UndoCapture capture = UndoCapture::Merge) {
  return run_edit(session, origin, capture, [](EditTransaction& edit) -> EditStatus {
    auto meta = root_map_mut(edit.txn(), kMetaRoot);
    if (!meta) return meta.error();
    meta->set(edit.txn(), "touched", crdt::Any::number(static_cast<double>(meta->size())));
    return std::nullopt;
  });
}

TEST(EditTransaction, CarriesTheOriginOfItsKind) {
  const struct {
    uint64_t client;
    OriginKind origin;
    std::string bytes;
  } cases[] = {
      {1, OriginKind::Local, std::string("\0\0\0\0\0\0\0\x01", 8)},
      {0x0010203040506070ULL, OriginKind::Local, std::string("\x00\x10\x20\x30\x40\x50\x60\x70", 8)},
      {1, OriginKind::Agent, "pptx:agent"},
      {1, OriginKind::Remote, "pptx:remote"},
      {1, OriginKind::System, "pptx:system"},
  };
  for (const auto& c : cases) {
    EditFixture f(testing::small_package(), c.client);
    ASSERT_FALSE(touch(f.s(), c.origin));
    ASSERT_EQ(f.origins.size(), 1u);
    EXPECT_EQ(f.origins.back(), c.bytes);
  }
}

TEST(EditTransaction, EachChangingEditAdvancesTheVersionOnce) {
  EditFixture f;
  EXPECT_EQ(f.s().version(), 0u);
  ASSERT_FALSE(touch(f.s(), OriginKind::Local));
  EXPECT_EQ(f.s().version(), 1u);
  ASSERT_FALSE(touch(f.s(), OriginKind::Agent));
  EXPECT_EQ(f.s().version(), 2u);
  // A body that writes nothing commits an empty transaction: no version.
  auto nothing = run_edit(f.s(), OriginKind::Local, UndoCapture::Merge,
                          [](EditTransaction&) -> EditResult<int> { return 7; });
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(*nothing, 7);
  EXPECT_EQ(f.s().version(), 2u);
}

TEST(EditTransaction, AFailedEditChangesNothing) {
  EditFixture f;
  ASSERT_FALSE(touch(f.s(), OriginKind::Local));
  const auto before = f.state();
  auto failed = run_edit(f.s(), OriginKind::Local, UndoCapture::OwnStep, [](EditTransaction& edit) -> EditStatus {
    auto row = slide_row_mut(edit.txn(), "slide:9:9");
    if (!row) return row.error();
    return std::nullopt;
  });
  EXPECT_EQ(error_text(failed), "slide slide:9:9 was not found");
  EXPECT_EQ(f.state(), before);
  // The refusal still committed its (empty) transaction.
  EXPECT_EQ(f.origins.size(), 2u);
}

TEST(EditTransaction, AFailureAfterAWriteIsAFault) {
  EditFixture f;
  auto broken = [&] {
    (void)run_edit(f.s(), OriginKind::Local, UndoCapture::Merge, [](EditTransaction& edit) -> EditStatus {
      auto meta = root_map_mut(edit.txn(), kMetaRoot);
      meta->set(edit.txn(), "half", crdt::Any::boolean(true));
      return EditError::deck_state("too late");
    });
  };
  EXPECT_THROW(broken(), std::logic_error);
}

TEST(EditTransaction, ABusyDocumentRefusesTheEdit) {
  EditFixture f;
  auto open = f.doc().transact("someone else");
  EXPECT_EQ(error_text(touch(f.s(), OriginKind::Local)),
            "invalid deck state: " + std::string(crdt::kTransactionBusy));
}

// Each step: wall-clock advance, origin, capture; then the undo stack length.
TEST(EditTransaction, UndoCaptureFollowsOriginAndCapture) {
  struct Step {
    uint64_t advance_ms;
    OriginKind origin;
    UndoCapture capture;
  };
  const auto L = OriginKind::Local;
  const auto M = UndoCapture::Merge;
  const auto O = UndoCapture::OwnStep;
  const struct {
    const char* name;
    std::vector<Step> steps;
    size_t undo_steps;
  } cases[] = {
      {"local edits 100 ms apart merge", {{0, L, M}, {100, L, M}, {100, L, M}}, 1},
      {"600 ms apart they do not", {{0, L, M}, {600, L, M}}, 2},
      {"an own step stands alone", {{0, L, M}, {10, L, O}, {10, L, M}}, 3},
      {"agent, remote and system edits are not recorded",
       {{0, OriginKind::Agent, M}, {0, OriginKind::Remote, O}, {0, OriginKind::System, M}},
       0},
  };
  for (const auto& c : cases) {
    EditFixture f;
    for (const auto& step : c.steps) {
      f.wall_ms += step.advance_ms;
      ASSERT_FALSE(touch(f.s(), step.origin, step.capture));
    }
    EXPECT_EQ(f.undo_steps(), c.undo_steps) << c.name;
  }
}

TEST(SlideNotes, SetsTheNotesAsAStepOfTheirOwn) {
  EditFixture f;
  ASSERT_FALSE(set_slide_notes(f.s(), OriginKind::Local, kSlide, "one\ttwo\nthree\r"));
  ASSERT_FALSE(set_slide_notes(f.s(), OriginKind::Local, kSlide, ""));
  EXPECT_EQ(f.undo_steps(), 2u);
  EXPECT_EQ(f.s().version(), 2u);
  auto snapshot = snapshot_deck(f.s());
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(snapshot->slides[0].notes, "");
  // The empty text is stored, not dropped: the package's notes no longer show.
  auto row = get_slide_row(f.doc(), kSlide);
  EXPECT_EQ(map_get_string(*row, "notes"), "");
  {
    auto undo = f.s().borrow_undo();
    ASSERT_TRUE((*undo)->undo());
  }
  snapshot = snapshot_deck(f.s());
  EXPECT_EQ(snapshot->slides[0].notes, "one\ttwo\nthree\r");
}

TEST(SlideNotes, RefusalsChangeNothing) {
  EditFixture f;
  const auto before = f.state();
  EXPECT_EQ(error_text(set_slide_notes(f.s(), OriginKind::Local, kSlide, "a\x01z")),
            "invalid text: character U+0001 cannot be stored in a PPTX file");
  EXPECT_TRUE(f.origins.empty());  // refused before any transaction
  EXPECT_EQ(error_text(set_slide_notes(f.s(), OriginKind::Local, "slide:7:7", "x")),
            "slide slide:7:7 was not found");
  EXPECT_EQ(f.state(), before);
}

TEST(ElementIds, PassOverNumbersWhoseIdIsARow) {
  EditFixture f;
  {
    auto txn = f.doc().transact("peer");
    auto shapes = f.doc().get_or_create_map(kShapesRoot);
    shapes.set_map(*txn, "shape:1:0");
    shapes.set_map(*txn, "shape:1:1");
    f.doc().get_or_create_map(kSlidesRoot).set_map(*txn, "slide:1:3");
  }
  EXPECT_EQ(mint_element_id(f.s(), ElementKind::Shape), "shape:1:2");
  EXPECT_EQ(mint_element_id(f.s(), ElementKind::Slide), "slide:1:4");  // 3 is a slide's
  EXPECT_EQ(mint_element_id(f.s(), ElementKind::Paragraph), "para:1:5");
  EXPECT_EQ(mint_element_id(f.s(), ElementKind::Comment), "comment:1:6");
  EXPECT_EQ(f.s().object_counter(), 7u);
}

TEST(StoryParagraphs, ReadsAStoryBack) {
  EditFixture f;
  auto story = read_story_paragraphs(f.s(), "story:slide:0:256:shape:0:0");
  ASSERT_TRUE(story.ok()) << error_text(story);
  ASSERT_EQ(story->paragraphs.size(), 2u);
  ASSERT_EQ(story->paragraphs[0].runs.size(), 1u);  // runs of one style read as one
  EXPECT_EQ(story->paragraphs[0].runs[0].text, "Hello world");
  EXPECT_EQ(story->paragraphs[0].alignment, "ctr");
  EXPECT_EQ(error_text(read_story_paragraphs(f.s(), "story:none")), "story story:none was not found");
}

}  // namespace
}  // namespace vmq::edit

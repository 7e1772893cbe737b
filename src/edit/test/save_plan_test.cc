/*
 * Checks the whole-deck save plan against a small three-slide package built in memory. The fixture
 * loads the deck, takes a snapshot as the baseline and copies it as the current state; a test then
 * edits the copy and calls plan_save with both and the package. The plan has three parts: one
 * entry per current slide in its new order, optional notes, and optional comments. Much of what is
 * asserted is absence, since a part that did not change must stay empty so that the package's own
 * content is left as it is.
 */
#include <gtest/gtest.h>

#include <limits>

#include "edit/comments/comment_guid.h"
#include "edit/save/save_plan.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/test/save_test_support.h"

namespace vmq::edit {
namespace {

namespace w = pptx::write;
using pptx::testing::DeckBuilder;
using pptx::testing::text_shape;

class SavePlanTest : public ::testing::Test {
 protected:
  // Slide 1 has one comment, slide 2 has two and the notes, and slide 3 has neither; the tests
  // rely on this spread. Both snapshots start out equal, so the differences a plan sees are those
  // a test makes.
  void SetUp() override {
    DeckBuilder deck;
    deck.slide(1, 256, text_shape(2, "Title", "one"));
    deck.slide(2, 257, text_shape(2, "Title", "two") + text_shape(3, "Body", "more"));
    deck.slide(3, 258, text_shape(2, "Title", "three"));
    deck.notes(2, "speak");
    deck.comment(1, "first");
    deck.comment(2, "second");
    deck.comment(2, "third");
    package = testing::load_deck(deck.build());
    auto snapshot = snapshot_of_package(package);
    ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
    baseline = *snapshot;
    current = baseline;
  }

  // Plans from the members as they are at the time of the call, so a test can edit further and
  // plan again. A failure is recorded and gives an empty plan, which the size checks that follow
  // then catch.
  w::SavePlan plan() {
    auto out = plan_save(current, baseline, package);
    EXPECT_TRUE(out.ok()) << (out.ok() ? "" : fmt_edit_error(out.error()));
    return out.ok() ? std::move(*out) : w::SavePlan{};
  }

  // Returns a reference into current.comments, so it must not be held across a push_back or an
  // erase. Throwing on a missing text ends the test at once, where a fallback row would hide the
  // mistake.
  CommentRow& row_with_text(const std::string& text) {
    for (CommentRow& row : current.comments) {
      if (row.text == text) return row;
    }
    throw std::runtime_error("no comment " + text);
  }

  pptx::PptxPackage package;
  DeckSnapshot baseline;
  DeckSnapshot current;
};

TEST_F(SavePlanTest, AReorderedDeckIsOnlyKeeps) {
  // Order alone is no content change: every slide stays a keep, and the new order shows only in
  // the sequence of entries. The two nullopts say that notes and comments are left alone.
  current.slides.swap(0, 2);
  EXPECT_EQ(plan(), (w::SavePlan{{w::KeepSlide{"ppt/slides/slide3.xml"}, w::KeepSlide{"ppt/slides/slide2.xml"},
                                  w::KeepSlide{"ppt/slides/slide1.xml"}},
                                 std::nullopt,
                                 std::nullopt}));
}

TEST_F(SavePlanTest, NotesOnlyGiveAnUpdateOfKeepsAndANotesEntry) {
  current.slides.edit(1).notes = "speak up";
  const w::SavePlan out = plan();
  ASSERT_EQ(out.slides.size(), 3u);
  // Changed notes turn the slide from a keep into an update, but both its shapes are still kept by
  // index, so the slide's drawing is not rewritten.
  EXPECT_EQ(out.slides[1], w::SlidePlan(w::UpdateSlide{"ppt/slides/slide2.xml", {w::KeepShape{0}, w::KeepShape{1}}}));
  EXPECT_EQ(out.notes, (std::vector<w::NotesEntry>{{std::string("ppt/slides/slide2.xml"), "speak up"}}));
  EXPECT_FALSE(out.comments);
}

TEST_F(SavePlanTest, ANanRotationMakesItsSlideAnUpdate) {
  // Both sides get the same NaN, so any bitwise or textual comparison would call the slides equal.
  // Number comparison does not, and the slide is planned as an update.
  current.slides.edit(0).shapes[0].rotationDeg = std::numeric_limits<double>::quiet_NaN();
  baseline.slides.edit(0).shapes[0].rotationDeg = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::holds_alternative<w::UpdateSlide>(plan().slides[0]));
  EXPECT_FALSE(slide_record_eq(current.slides[0], baseline.slides[0]));
}

TEST_F(SavePlanTest, ADeletedSlideTakesItsCommentsWithoutARewrite) {
  const std::string gone = current.slides[1].id;
  current.slides.erase(current.slides.begin() + 1);
  // The rows go together with their slide, as a real deletion would do. No comment entry is
  // needed, because the slide they hung on is no longer in the plan.
  std::erase_if(current.comments, [&](const CommentRow& row) { return row.slideId == gone; });
  const w::SavePlan out = plan();
  EXPECT_EQ(out.slides.size(), 2u);
  EXPECT_FALSE(out.comments);
  EXPECT_FALSE(out.notes);
}

TEST_F(SavePlanTest, CommentChangesRewriteOnlyTheirSlides) {
  ASSERT_EQ(current.comments.size(), 3u);
  const std::string second = current.slides[1].id;
  // Slide 2 loses both comments but still gets an entry: its empty list is what tells the writer
  // to clear them. Slide 3 had none before or after, so the plan holds two entries and not three.
  std::erase_if(current.comments, [&](const CommentRow& row) { return row.slideId == second; });
  row_with_text("first").resolved = true;
  const w::SavePlan out = plan();
  ASSERT_TRUE(out.comments);
  ASSERT_EQ(out.comments->slides.size(), 2u);
  EXPECT_EQ(out.comments->slides[0].slide, w::PlanSlide(std::string("ppt/slides/slide1.xml")));
  ASSERT_EQ(out.comments->slides[0].comments.size(), 1u);
  const w::SaveComment& first = out.comments->slides[0].comments[0];
  EXPECT_EQ(first.status, "resolved");
  EXPECT_EQ(first.author_id, "0");
  EXPECT_EQ(first.text, "first");
  EXPECT_EQ(out.comments->slides[1].slide, w::PlanSlide(std::string("ppt/slides/slide2.xml")));
  EXPECT_TRUE(out.comments->slides[1].comments.empty());
  EXPECT_EQ(out.comments->authors, package.comment_authors);
}

TEST_F(SavePlanTest, NewCommentsFindOrMakeTheirAuthor) {
  CommentRow added;
  added.id = "comment:1:9";
  added.slideId = current.slides[2].id;
  added.author = "Bob";
  added.initials = "B";
  added.text = "new";
  current.comments.push_back(added);
  // The two rows differ only in id and author. Ann is already the package's author "0" and is
  // reused, while Bob is unknown and is appended with the next id, "1".
  CommentRow again = added;
  again.id = "comment:1:10";
  again.author = "Ann";
  again.initials = "A";
  current.comments.push_back(again);
  const w::SavePlan out = plan();
  ASSERT_TRUE(out.comments);
  ASSERT_EQ(out.comments->authors.size(), 2u);
  // Bob's index starts at 1 with his first comment. Ann's continues from the deck's three, so her
  // new comment gets 4 and her last_index rises to 4 with it; starting again at 1 would collide
  // with a source comment.
  const pptx::CommentAuthor& bob = out.comments->authors[1];
  EXPECT_EQ(bob.id, "1");
  EXPECT_EQ(bob.name, "Bob");
  EXPECT_EQ(bob.last_index, 1u);
  EXPECT_EQ(bob.color_index, 1u);
  ASSERT_EQ(out.comments->slides.size(), 1u);
  const auto& comments = out.comments->slides[0].comments;
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].idx, 1u);
  EXPECT_EQ(comments[0].id, derive_comment_guid("comment:1:9"));
  EXPECT_EQ(comments[1].author_id, "0");
  EXPECT_EQ(comments[1].idx, 4u);  // past Ann's three source comments
  EXPECT_EQ(out.comments->authors[0].last_index, 4u);
}

TEST_F(SavePlanTest, SwitchingTheFlavourRewritesEverySlide) {
  // Only the flavour differs here, yet all three slides are listed, including slide 3, which has
  // no comments at all.
  current.commentFlavor = pptx::CommentFlavor::Modern;
  const w::SavePlan out = plan();
  ASSERT_TRUE(out.comments);
  EXPECT_EQ(out.comments->flavour, pptx::CommentFlavor::Modern);
  EXPECT_EQ(out.comments->slides.size(), 3u);
  // The source comments are legacy ones: in the modern form they are all new.
  EXPECT_NE(out.comments->authors[0].id, "0");

  // With the rows gone on both sides there is no comment difference left, so the flavour alone
  // must force the rewrite. No author is left to list either.
  current.comments.clear();
  baseline.comments.clear();
  const w::SavePlan empty = plan();
  ASSERT_TRUE(empty.comments);
  EXPECT_EQ(empty.comments->slides.size(), 3u);
  EXPECT_TRUE(empty.comments->authors.empty());
}

TEST_F(SavePlanTest, RepliesAreWrittenInTheModernFormOnly) {
  // A copy, not a reference, so editing it leaves "first" intact and the later push_back is
  // harmless. It inherits the slide and author of its parent.
  CommentRow reply = row_with_text("first");
  reply.id = "comment:5:reply";
  reply.parentId = row_with_text("first").id;
  reply.text = "reply";
  current.comments.push_back(reply);
  const w::SavePlan legacy = plan();
  ASSERT_TRUE(legacy.comments);
  ASSERT_EQ(legacy.comments->slides.size(), 1u);
  ASSERT_EQ(legacy.comments->slides[0].comments.size(), 1u);
  // The added row still causes a rewrite of slide 1, but the legacy form drops the reply: it
  // appears neither nested nor as a second top-level comment.
  EXPECT_TRUE(legacy.comments->slides[0].comments[0].replies.empty());
  current.commentFlavor = pptx::CommentFlavor::Modern;
  const w::SavePlan modern = plan();
  ASSERT_EQ(modern.comments->slides[0].comments.size(), 1u);
  ASSERT_EQ(modern.comments->slides[0].comments[0].replies.size(), 1u);
  EXPECT_EQ(modern.comments->slides[0].comments[0].replies[0].text, "reply");
}

TEST_F(SavePlanTest, UnresolvingASourceCommentMakesItActive) {
  package.comments[0].status = "resolved";
  // Both snapshots have to be taken again after the package is edited, since those from SetUp were
  // made while the comment was unresolved.
  baseline = *snapshot_of_package(package);
  current = baseline;
  ASSERT_EQ(package.comments[0].text, "first");
  ASSERT_TRUE(row_with_text("first").resolved);
  row_with_text("first").resolved = false;
  const w::SavePlan out = plan();
  EXPECT_EQ(out.comments->slides[0].comments[0].status, "active");
}

TEST_F(SavePlanTest, NewSlidesAreInsertsNamedByPosition) {
  // The id is absent from the baseline, so the slide is an insert even though its sourcePartPath
  // names a real slide. Trusting that path would have kept slide 1 twice.
  SlideRecord added;
  added.id = "slide:1:7";
  added.name = "Slide 4";
  added.layoutPartPath = "ppt/slideLayouts/slideLayout2.xml";
  added.sourcePartPath = "ppt/slides/slide1.xml";  // a peer's row may say anything
  current.slides.insert(current.slides.begin(), added);
  CommentRow note = current.comments[0];
  note.id = "comment:new";
  note.slideId = added.id;
  current.comments.push_back(note);
  const w::SavePlan out = plan();
  EXPECT_EQ(out.slides[0], w::SlidePlan(w::InsertSlide{{}, "Slide 4", "ppt/slideLayouts/slideLayout2.xml"}));
  // An inserted slide has no part path yet, so notes and comments refer to it by its position in
  // the plan, here 0, where kept slides use their path. It gets a notes entry even with empty
  // text.
  EXPECT_EQ(out.notes, (std::vector<w::NotesEntry>{{uint64_t{0}, ""}}));
  ASSERT_TRUE(out.comments);
  ASSERT_EQ(out.comments->slides.size(), 1u);
  EXPECT_EQ(out.comments->slides[0].slide, w::PlanSlide(uint64_t{0}));
}

TEST_F(SavePlanTest, ASourceSlideWithoutItsPartFails) {
  // Uses plan_save directly, because plan() would record the expected error as a failure.
  current.slides.edit(1).sourcePartPath.reset();
  auto out = plan_save(current, baseline, package);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(fmt_edit_error(out.error()), "could not write PPTX: slide " + current.slides[1].id + " has no source part");
}

}  // namespace
}  // namespace vmq::edit

// Proposals on a live session: the step executor on a fork, staging and
// previews that leave the deck alone, and acceptance as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/proposals/proposal_changes.h"
#include "edit/proposals/proposal_flow.h"
#include "edit/proposals/step_executor.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/ops/slide_notes.h"
#include "edit/stories/story_reader.h"
#include "edit/text_edits/text_edits.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

namespace pe = proposal_edits;
using testing::EditFixture;

struct Ids {
  std::string slide, second, title, titleStory, member;
};

Ids ids_of(EditFixture& f) {
  auto live = snapshot_deck(f.s());
  EXPECT_TRUE(live.ok());
  const SlideRecord& first = live->slides[0];
  const ShapeRecord& group = first.shapes[3];
  return Ids{first.id, live->slides[1].id, first.shapes[0].id, first.shapes[0].textStories[0].id,
             group.children[0].id};
}

std::string story_plain(EditFixture& f, const std::string& story_id) {
  auto text = story_text(f.doc(), story_id);
  auto view = read_story_runs(*text, story_id);
  std::string out;
  for (const auto& paragraph : view->paragraphs) out += paragraph_text(paragraph) + "|";
  return out;
}

std::string error_text(const ProposalError& error) {
  if (auto* e = std::get_if<EditError>(&error)) return fmt_edit_error(*e);
  if (auto* e = std::get_if<ProposalNotFound>(&error)) return "no proposal " + e->id;
  if (auto* e = std::get_if<ProposalStale>(&error)) {
    std::string out = "stale";
    for (const std::string& t : e->targets) out += " " + t;
    return out;
  }
  return "invalid proposal: " + std::get<ProposalInvalid>(error).reason;
}

ProposalRequest request(std::vector<ProposalEdit> edits) { return ProposalRequest{"agent", std::nullopt, edits}; }

TEST(StepExecutor, RehearsesOnAForkOnly) {
  EditFixture f;
  const Ids id = ids_of(f);
  const auto before = f.state();
  auto live = snapshot_deck(f.s());
  // Without a style, the new text takes the style of the run at start.
  auto rehearsal = apply_edit_steps(f.s(), live->slides,
                                    {pe::ReplaceText{id.titleStory, 0, 5, "Howdy", std::nullopt},
                                     pe::SetSlideNotes{id.second, "n"}});
  ASSERT_TRUE(rehearsal.ok()) << fmt_edit_error(rehearsal.error());
  EXPECT_EQ(f.state(), before);
  const ShapeRecord& title = rehearsal->snapshot.slides[0].shapes[0];
  EXPECT_EQ(shape_text(title), "Howdy world\n");
  EXPECT_EQ(title.textStories[0].paragraphs[0].runs[0].style,
            live->slides[0].shapes[0].textStories[0].paragraphs[0].runs[0].style);
  EXPECT_EQ(rehearsal->snapshot.slides[1].notes, "n");
  EXPECT_EQ(rehearsal->fork->session_id(), 0u);
  // Reading back only the touched slides gives the deck read back whole.
  auto partial = apply_edit_steps(f.s(), *live,
                                  {pe::ReplaceText{id.titleStory, 0, 5, "Howdy", std::nullopt},
                                   pe::SetSlideNotes{id.second, "n"}});
  ASSERT_TRUE(partial.ok());
  EXPECT_TRUE(same_snapshot(partial->snapshot, rehearsal->snapshot));
  EXPECT_EQ(f.state(), before);
}

// Reading back only the touched notes and top-level trees gives what
// reading the whole fork gives, for every kind of place an edit reaches.
TEST(StepExecutor, PartialReadBackMatchesAWholeRead) {
  EditFixture f;
  const Ids id = ids_of(f);
  auto live = snapshot_deck(f.s());
  const ShapeRecord& group = live->slides[0].shapes[3];
  std::vector<std::vector<ProposalEdit>> cases = {
      {pe::SetShapeRect{id.slide, id.title, {1, 2, 30, 40}}},
      {pe::SetSlideNotes{id.slide, "n"}, pe::SetShapeRect{id.slide, group.id, {5, 6, 70, 80}}},
      {pe::FormatText{id.titleStory, 0, 3, {}}, pe::SetSlideNotes{id.second, "m"}},
  };
  if (!group.children[0].textStories.empty()) {
    cases.push_back({pe::ReplaceText{group.children[0].textStories[0].id, 0, 0, "in ", std::nullopt}});
  }
  for (const auto& edits : cases) {
    auto whole = apply_edit_steps(f.s(), live->slides, edits);
    ASSERT_TRUE(whole.ok()) << fmt_edit_error(whole.error());
    auto partial = apply_edit_steps(f.s(), *live, edits);
    ASSERT_TRUE(partial.ok()) << fmt_edit_error(partial.error());
    EXPECT_TRUE(same_snapshot(partial->snapshot, whole->snapshot)) << edits.size();
    EXPECT_FALSE(same_snapshot(partial->snapshot, *live)) << edits.size();
  }
}

TEST(StepExecutor, Failures) {
  EditFixture f;
  const Ids id = ids_of(f);
  const auto before = f.state();
  auto live = snapshot_deck(f.s());
  struct Row {
    std::vector<ProposalEdit> edits;
    std::string error;
  };
  const std::vector<Row> rows = {
      // Targets are resolved before anything is forked.
      {{pe::SetSlideNotes{id.slide, "n"}, pe::FormatText{"nope", 0, 1, {}}}, "story nope was not found"},
      // The second edit's own error, after the first ran on the fork.
      {{pe::SetSlideNotes{id.slide, "n"}, pe::ReplaceText{id.titleStory, 0, 99, "x", std::nullopt}},
       "index 99 is outside length 13"},
      // A member is found in the tree but takes no shape edit, as single edits do.
      {{pe::SetShapeRect{id.slide, id.member, {0, 0, 10, 10}}}, "shape " + id.member + " was not found"},
  };
  for (const Row& row : rows) {
    auto rehearsal = apply_edit_steps(f.s(), live->slides, row.edits);
    ASSERT_FALSE(rehearsal.ok());
    EXPECT_EQ(fmt_edit_error(rehearsal.error()), row.error);
  }
  EXPECT_EQ(f.state(), before);
}

TEST(ProposalFlow, StageThenAcceptAsOneUndoStep) {
  EditFixture f;
  const Ids id = ids_of(f);
  Proposals store;
  const auto before = f.state();
  auto staged = propose(f.s(), store,
                        request({pe::ReplaceText{id.titleStory, 0, 5, "Howdy", std::nullopt},
                                 pe::SetShapeRect{id.slide, id.title, {1, 2, 30, 40}}, pe::SetSlideNotes{id.second, "n"}}));
  ASSERT_TRUE(staged.ok()) << error_text(staged.error());
  EXPECT_EQ(f.state(), before);
  // The preview right after staging is the cached one; it reads as computed anew.
  auto cached = preview_proposal(f.s(), store, "p1");
  ASSERT_TRUE(cached.ok());
  store.store.drop_preview("p1");
  store.rehearsals.forget("p1");
  EXPECT_EQ(**preview_proposal(f.s(), store, "p1"), **cached);
  EXPECT_EQ(f.state(), before);

  auto accepted = accept_proposal(f.s(), store, "p1", false);
  ASSERT_TRUE(accepted.ok()) << error_text(accepted.error());
  EXPECT_TRUE(*accepted);
  EXPECT_NE(f.s().version(), before.version);
  EXPECT_EQ(story_plain(f, id.titleStory), "Howdy world||");
  EXPECT_EQ(f.undo_steps(), before.undo_steps + 1);
  EXPECT_EQ(error_text(accept_proposal(f.s(), store, "p1", false).error()), "no proposal p1");
  ASSERT_TRUE(undo_step(f.s()).ok());
  EXPECT_EQ(snapshot_deck(f.s())->slides, before.snapshot.slides);
}

TEST(ProposalFlow, RehearsedDeckForRendering) {
  EditFixture f;
  const Ids id = ids_of(f);
  Proposals store;
  ASSERT_TRUE(propose(f.s(), store, request({pe::ReplaceText{id.titleStory, 0, 5, "Howdy", std::nullopt}})).ok());
  const auto before = f.state();
  EXPECT_EQ(error_text(rehearsed_deck(f.s(), store, "p9").error()), "no proposal p9");
  // Also once the kept rehearsal is gone, and after a live edit elsewhere.
  for (int round = 0; round < 3; ++round) {
    if (round == 1) store.rehearsals.forget("p1");
    if (round == 2) ASSERT_TRUE(set_slide_notes(f.s(), OriginKind::Local, id.second, "live") == std::nullopt);
    auto fork = rehearsed_deck(f.s(), store, "p1");
    ASSERT_TRUE(fork.ok()) << error_text(fork.error());
    auto rehearsed = snapshot_slides(**fork, 0);
    auto live = snapshot_slides(f.s(), 0);
    ASSERT_TRUE(rehearsed.ok() && live.ok());
    EXPECT_EQ(paragraph_text(rehearsed->slide.shapes[0].textStories[0].paragraphs[0]), "Howdy world");
    EXPECT_EQ(paragraph_text(live->slide.shapes[0].textStories[0].paragraphs[0]), "Hello world");
    EXPECT_EQ(snapshot_slides(**fork, 1)->slide.notes, round == 2 ? "live" : "");
  }
  EXPECT_EQ(snapshot_deck(f.s())->slides[0], before.snapshot.slides[0]);
}

TEST(ProposalFlow, StaleAndForced) {
  EditFixture f;
  const Ids id = ids_of(f);
  Proposals store;
  ASSERT_TRUE(propose(f.s(), store, request({pe::ReplaceText{id.titleStory, 0, 5, "Howdy", std::nullopt}})).ok());
  ASSERT_TRUE(propose(f.s(), store, request({pe::SetSlideNotes{id.second, "n"}})).ok());
  // Formatting changes the shape record but not its text: stale, yet forced through.
  TextStylePatch bold;
  bold.bold = true;
  ASSERT_TRUE(format_text_range(f.s(), OriginKind::Local, id.titleStory, 6, 8, bold).ok());
  EXPECT_EQ(error_text(accept_proposal(f.s(), store, "p1", false).error()), "stale " + id.title);
  // Another text: refused even when forced, and nothing changes.
  ASSERT_TRUE(insert_text_at(f.s(), OriginKind::Local, id.titleStory, 0, ">", {}).ok());
  const auto before = f.state();
  EXPECT_EQ(error_text(accept_proposal(f.s(), store, "p1", true).error()), "stale " + id.title);
  EXPECT_EQ(f.state(), before);
  ASSERT_TRUE(delete_text_range(f.s(), OriginKind::Local, id.titleStory, 0, 1).ok());
  auto forced = accept_proposal(f.s(), store, "p1", true);
  ASSERT_TRUE(forced.ok()) << error_text(forced.error());
  EXPECT_EQ(story_plain(f, id.titleStory), "Howdy world||");
  // The notes proposal stays current through all of it; once the deck shows
  // it already, acceptance adopts nothing and still settles it.
  ASSERT_FALSE(set_slide_notes(f.s(), OriginKind::Local, id.second, "n").has_value());
  const auto settled = f.state();
  EXPECT_EQ(error_text(accept_proposal(f.s(), store, "p2", false).error()), "stale " + id.second);
  auto noop = accept_proposal(f.s(), store, "p2", true);
  ASSERT_TRUE(noop.ok());
  EXPECT_FALSE(*noop);
  EXPECT_EQ(f.state(), settled);
  EXPECT_EQ(store.store.pending(), 0u);
}

}  // namespace
}  // namespace vmq::edit

// Snapshots of an edited session take the opening snapshot's records over
// for the slides no change reached. Whatever the change, the result must be
// what reading the whole document gives, and so must the saved bytes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "edit/batch/batch_edits.h"
#include "edit/proposals/proposal_flow.h"
#include "edit/requests/request_json.h"
#include "edit/rows/root_access.h"
#include "edit/save/save_deck.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/remote_update.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/slide_edits/slide_edits.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/text_edits/text_edits.h"
#include "edit/test/corpus_decks.h"
#include "edit/test/save_test_support.h"

namespace vmq::edit {
namespace {

using pptx::testing::DeckBuilder;
using pptx::testing::text_shape;

constexpr OriginKind kLocal = OriginKind::Local;

// A group with shape id 10 whose members are text shapes 11 and 12. In session ids the members go
// by position, so Right is shape 0.1 of its slide.
std::string group_of_two() {
  return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"10\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr/>" +
         text_shape(11, "Left", "left") + text_shape(12, "Right", "right") + "</p:grpSp>";
}

// Four slides: text, a group of two text shapes, text, two text shapes.
std::vector<uint8_t> four_slide_deck() {
  // The first number counts slides from 1 while session ids count from 0, so slide 4 with sldId
  // 259 becomes slide:3:259.
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  deck.slide(2, 257, group_of_two());
  deck.slide(3, 258, text_shape(2, "Title", "three"));
  deck.slide(4, 259, text_shape(2, "Title", "four") + text_shape(3, "Body", "more", 914400, 2743200));
  deck.notes(1, "first notes");
  deck.comment(1, "a comment");
  return deck.build();
}

// Built once and shared. Peers in the cases below open these same bytes, so slide, shape and story
// ids agree on both sides and the peer's update fits the local document.
const std::vector<uint8_t>& deck_bytes() {
  static const std::vector<uint8_t> bytes = four_slide_deck();
  return bytes;
}

// The shape is given by position, with dots leading into groups, and the closing 0 picks the
// shape's first story: "0.1" on slide:1:257 gives story:slide:1:257:shape:0.1:0.
std::string story_of(const std::string& slide, const std::string& shape) {
  return "story:" + slide + ":shape:" + shape + ":0";
}

std::string message(const EditError& error) { return fmt_edit_error(error); }

// The peer's changes since `mine` last heard, applied to `mine`.
void take_from(EditSession& mine, EditSession& peer) {
  // Passing the state vector of mine limits the update to what mine lacks.
  auto merged = apply_remote_update(mine, crdt::encode_state_as_update(peer.doc(), mine.doc().state_vector()));
  ASSERT_TRUE(merged.ok()) << message(merged.error());
}

// The request carries the version token of the session as it is now, so build it directly before
// applying it; an edit in between would make the expected version stale.
EditRequest batch_request(EditSession& session, const std::string& steps) {
  auto read = read_edit_request(R"({"expectVersion":")" + version_token(session) +
                                R"(","history":"separate","steps":[)" + steps + "]}");
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(*read) : EditRequest{};
}

// The set is checked both ways: a slide in it must not share an opening record, and a slide
// outside it must.
struct Case {
  std::string name;
  std::function<void(EditSession&)> change;
  std::set<std::string> read_again;  // slides whose records may not be the opening ones
};

// Moving or deleting a slide leaves the records of the others as they were, so those sets are
// empty; an inserted slide has no opening record and is named by its new id. The lambdas copy the
// ids, because they run after this function has returned.
std::vector<Case> cases() {
  const std::string s1 = "slide:0:256", s2 = "slide:1:257", s3 = "slide:2:258", s4 = "slide:3:259";
  auto insert = [](EditSession& s, const std::string& story, const std::string& text) {
    ASSERT_TRUE(insert_text_at(s, kLocal, story, 0, text, {}).ok());
  };
  return {
      {"slide moved", [=](EditSession& s) { ASSERT_TRUE(move_slide(s, kLocal, s4, 0).ok()); }, {}},
      {"slide deleted", [=](EditSession& s) { ASSERT_TRUE(delete_slide(s, kLocal, s2).ok()); }, {}},
      {"slide inserted",
       [](EditSession& s) { ASSERT_TRUE(insert_slide(s, kLocal, 1, std::nullopt).ok()); },
       {"slide:1:0"}},
      {"the three slide edits of a round trip",
       [=](EditSession& s) {
         // The order goes from s1 s2 s3 s4 to s4, the new slide, s2, s3. Three of the four slides
         // left can still use their opening records.
         ASSERT_TRUE(move_slide(s, kLocal, s4, 0).ok());
         ASSERT_TRUE(delete_slide(s, kLocal, s1).ok());
         ASSERT_TRUE(insert_slide(s, kLocal, 1, std::nullopt).ok());
       },
       {"slide:1:0"}},
      {"text inserted", [=](EditSession& s) { insert(s, story_of(s3, "0"), "new "); }, {s3}},
      {"group member typed into", [=](EditSession& s) { insert(s, story_of(s2, "0.1"), "new "); }, {s2}},
      {"group moved", [=](EditSession& s) { ASSERT_TRUE(move_shape(s, kLocal, s2, s2 + ":shape:0", 5, 6).ok()); }, {s2}},
      {"shape removed",
       [=](EditSession& s) { ASSERT_TRUE(remove_shape(s, kLocal, s4, s4 + ":shape:1").ok()); },
       {s4}},
      {"text edit undone",
       [=](EditSession& s) {
         // After the undo the text reads as at opening, yet the slide is expected to be read
         // again: what counts is that changes reached it, not that the result looks the same.
         insert(s, story_of(s1, "0"), "gone ");
         ASSERT_TRUE(undo_step(s).ok());
       },
       {s1}},
      {"text edit redone",
       [=](EditSession& s) {
         insert(s, story_of(s1, "0"), "back ");
         ASSERT_TRUE(undo_step(s).ok());
         ASSERT_TRUE(redo_step(s).ok());
       },
       {s1}},
      {"slide delete undone",
       [=](EditSession& s) {
         // The same holds for a slide that was deleted and brought back: its opening record is not
         // used again.
         ASSERT_TRUE(delete_slide(s, kLocal, s3).ok());
         ASSERT_TRUE(undo_step(s).ok());
       },
       {s3}},
      {"peer edits a story the local side never touched",
       [=](EditSession& s) {
         // One local and one remote edit on different slides: the merge must mark the peer's slide
         // without losing the mark on the local one.
         insert(s, story_of(s1, "0"), "mine ");
         SessionPtr peer = testing::open_deck(deck_bytes(), 2);
         insert(*peer, story_of(s4, "1"), "theirs ");
         take_from(s, *peer);
       },
       {s1, s4}},
      {"peer moves a slide and a shape",
       [=](EditSession& s) {
         SessionPtr peer = testing::open_deck(deck_bytes(), 2);
         // Moving s3 changes the slide order alone, so s3 keeps its opening record; s4 is read
         // again because one of its shapes moved.
         ASSERT_TRUE(move_slide(*peer, kLocal, s3, 0).ok());
         ASSERT_TRUE(move_shape(*peer, kLocal, s4, s4 + ":shape:0", 7, 8).ok());
         take_from(s, *peer);
       },
       {s4}},
      {"proposal accepted",
       [=](EditSession& s) {
         namespace pe = proposal_edits;
         Proposals proposals;
         // The range 0 to 5 covers the whole word "three" on the third slide.
         ProposalRequest request{"agent", std::nullopt, {pe::ReplaceText{story_of(s3, "0"), 0, 5, "THREE", std::nullopt}}};
         ASSERT_TRUE(propose(s, proposals, request).ok());
         auto accepted = accept_proposal(s, proposals, "p1", false);
         ASSERT_TRUE(accepted.ok() && *accepted);
       },
       {s3}},
      {"batch applied",
       [=](EditSession& s) {
         bool applied = false;
         auto answer = apply_edits(
             s, batch_request(s, R"({"op":"setSlideNotes","target":{"slideId":")" + s2 + R"("},"text":"n"})"),
             applied);
         ASSERT_TRUE(answer.ok() && applied);
       },
       {s2}},
      // Entries replaced under their key by new, empty ones hold no item a
      // change could mark: only their own newness tells.
      {"story replaced by an empty one",
       [=](EditSession& s) {
         // Writes straight into the document, past the edit functions. Such a change can leave a
         // deck that no longer reads; the test then compares the error messages instead of the
         // records.
         auto txn = s.doc().transact();
         s.doc().get_or_create_map(kStoriesRoot).set_text(*txn, story_of(s4, "1"));
       },
       {s4}},
      {"shape row removed under a kept order",
       [=](EditSession& s) {
         // The slide's own row does not change here, and the order still lists the shape. Looking
         // for changes in the slide row alone would miss that the slide has lost a shape.
         auto txn = s.doc().transact();
         s.doc().get_or_create_map(kShapesRoot).remove(*txn, s4 + ":shape:0");
       },
       {s4}},
      {"slide row replaced by an empty one",
       [=](EditSession& s) {
         auto txn = s.doc().transact();
         s.doc().get_or_create_map(kSlidesRoot).set_map(*txn, s3);
       },
       {s3}},
  };
}

TEST(SnapshotReuse, ReadsAsTheWholeDocumentAfterEveryKindOfChange) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    SessionPtr session = testing::open_deck(deck_bytes());
    c.change(*session);
    // A failed ASSERT inside a change leaves just that lambda, so the test has to stop here
    // itself. It returns instead of continuing, because the failure stays set for the rest of the
    // test.
    if (::testing::Test::HasFatalFailure()) return;
    const auto opening = source_snapshot(*session);
    ASSERT_NE(opening, nullptr);
    // This overload takes the document and the package and serves as the reference; the session
    // overload below is the one that may take opening records over.
    auto full = snapshot_deck(session->doc(), session->package());
    auto reused = snapshot_deck(*session);
    ASSERT_EQ(reused.ok(), full.ok());
    // When the full read fails, the reusing read and the save must fail with the same message, so
    // a reused record cannot hide a broken row.
    if (!full.ok()) {
      EXPECT_EQ(message(reused.error()), message(full.error()));
      EXPECT_EQ(message(save_deck(*session).error()), message(full.error()));
      continue;
    }
    EXPECT_EQ(*reused, *full);
    // Every slide no change reached is the opening record itself.
    for (size_t i = 0; i < reused->slides.size(); ++i) {
      const std::string& id = reused->slides[i].id;
      bool shared = false;
      // The opening slides are all tried because a move changes positions: s4 at index 0 shares
      // with opening index 3.
      for (size_t j = 0; j < opening->slides.size(); ++j) shared |= reused->slides.shares(i, opening->slides, j);
      // Reading too much fails here as well as reading too little, though the records would be
      // equal in both cases.
      EXPECT_EQ(shared, !c.read_again.contains(id)) << id;
    }
    auto saved = save_deck(*session);
    // The reference bytes come from the fully read snapshot, saved against the same opening
    // snapshot and package.
    auto saved_full = save_snapshot(*full, *opening, session->package());
    ASSERT_TRUE(saved.ok() && saved_full.ok());
    EXPECT_EQ(*saved, *saved_full);
  }
}

// The round trip's slide edits and a text edit on every corpus deck: the
// opening records stand for real decks' untouched slides too.
TEST(SnapshotReuse, CorpusDecksReadAndSaveAsTheWholeDocument) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  for (const auto& path : decks) {
    SCOPED_TRACE(path.filename().string());
    SessionPtr session;
    try {
      session = testing::open_deck(testing::read_bytes(path));
    } catch (const std::exception&) {
      continue;  // decks opening refuses have no session to save
    }
    auto ids = session_slide_ids(*session);
    ASSERT_TRUE(ids.ok());
    // Three slides are needed: with two, the slide moved below and the one deleted would be the
    // same, and the opening snapshot would have no index 2.
    if (ids->size() < 3) continue;
    ASSERT_TRUE(move_slide(*session, kLocal, ids->back(), 0).ok());
    // The ids were listed before the move, so this is the slide that was second at opening.
    ASSERT_TRUE(delete_slide(*session, kLocal, (*ids)[1]).ok());
    ASSERT_TRUE(insert_slide(*session, kLocal, 1, std::nullopt).ok());
    const auto opening = source_snapshot(*session);
    // Opening index 2 cannot be the deleted slide, which had index 1. Text goes into the first
    // top-level shape that has a story; if there is none, the deck is checked with the slide edits
    // alone.
    for (const ShapeRecord& shape : opening->slides[2].shapes) {
      if (shape.textStories.empty()) continue;
      ASSERT_TRUE(insert_text_at(*session, kLocal, shape.textStories[0].id, 0, "Zq", {}).ok());
      break;
    }
    auto full = snapshot_deck(session->doc(), session->package());
    auto reused = snapshot_deck(*session);
    ASSERT_TRUE(full.ok() && reused.ok());
    EXPECT_EQ(*reused, *full);
    auto saved = save_deck(*session);
    auto saved_full = save_snapshot(*full, *opening, session->package());
    // A deck may refuse to save, but then both ways must refuse; bytes are compared when both
    // succeed.
    ASSERT_EQ(saved.ok(), saved_full.ok());
    if (saved.ok()) EXPECT_EQ(*saved, *saved_full);
  }
}

}  // namespace
}  // namespace vmq::edit

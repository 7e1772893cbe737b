/*
 * Checks how a session takes in updates from other replicas of its deck. An incoming update is
 * tried on a scratch replica and the merged deck must pass the deck checks before the live
 * document changes; on success the caller gets the merged snapshot. A refusal leaves the document,
 * version and undo history as they were and drops the scratch, which is built anew for the next
 * update. Updates that arrive ahead of one they depend on are accepted and wait in the document.
 * The tests play both sides by opening two sessions on the same package and fingerprint.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/open_session.h"
#include "edit/session/remote_update.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/update/hydrate.h"
#include "edit/update/scratch_replica.h"
#include "edit/update/peer_guard.h"
#include "edit/undo/undo_clock.h"

namespace vmq::edit {
namespace {

// The number becomes the slide's id in the presentation while the part path stays the same, so 256
// and 999 give decks that differ in their slide ids.
pptx::PptxPackage one_slide(uint32_t slide_number) {
  pptx::PptxPackage package;
  package.presentation.slides.push_back({slide_number, "rId2", "ppt/slides/slide1.xml"});
  pptx::Slide slide;
  slide.part_path = "ppt/slides/slide1.xml";
  package.slides.push_back(slide);
  return package;
}

// Returns null when opening fails, after recording the failure; callers assert the pointer before
// use.
SessionPtr opened(uint32_t slide_number, const std::string& fingerprint, uint64_t client) {
  auto session = open_session(one_slide(slide_number), fingerprint, client);
  EXPECT_TRUE(session.ok()) << (session.ok() ? "" : fmt_edit_error(session.error()));
  return session.ok() ? std::move(*session) : nullptr;
}

TEST(RemoteUpdate, ReplicasOfTheSameBytesConverge) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1), theirs = opened(256, fp, 2);
  ASSERT_TRUE(mine && theirs);
  {
    auto txn = begin_origin_transaction(*theirs, OriginKind::Local);
    ASSERT_TRUE(txn.ok());
    theirs->doc().get_or_create_map(kMetaRoot).set(**txn, "commentFlavor", crdt::Any::string("modern"));
  }
  // The full update repeats the bootstrap items that both sides share. They are recognised as
  // known, so the merged deck still has one slide and the version rises by one.
  auto merged = apply_remote_update(*mine, *cached_full_update(*theirs));
  ASSERT_TRUE(merged.ok()) << fmt_edit_error(merged.error());
  EXPECT_EQ((*merged)->commentFlavor, pptx::CommentFlavor::Modern);
  EXPECT_EQ((*merged)->slides.size(), 1u);
  EXPECT_EQ(mine->version(), 1u);
  auto meta = root_map(mine->doc(), kMetaRoot);
  EXPECT_EQ(meta->get("commentFlavor")->any.as_string(), "modern");
  EXPECT_EQ(mine->doc().state_vector(), theirs->doc().state_vector());
}

TEST(RemoteUpdate, RefusalsLeaveTheDeckAlone) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1);
  // The same slide number as the first deck, so the fingerprint alone tells these two apart.
  auto other_bytes = opened(256, std::string(64, 'b'), 2);
  auto other_deck = opened(999, std::string(64, 'c'), 3);
  ASSERT_TRUE(mine && other_bytes && other_deck);
  // Copied before the first case; the cases share one session, so a trace left by a refused update
  // would also show in the cases after it.
  const std::string full = *cached_full_update(*mine);
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"trailing bytes", full + std::string(1, '\0'), "update contains trailing bytes"},
      {"other bytes, same layout", *cached_full_update(*other_bytes), std::string(kForeignFingerprint)},
      {"other deck", *cached_full_update(*other_deck), std::string(kForeignFingerprint)},
      {"empty", std::string(),
       "while trying to read more data (expected: 1 bytes), an unexpected end of buffer was reached"},
  };
  for (const auto& c : cases) {
    auto status = apply_remote_update(*mine, c.bytes);
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error().kind, EditErrorKind::CrdtUpdate) << c.name;
    EXPECT_EQ(status.error().text, c.message) << c.name;
    EXPECT_EQ(*cached_full_update(*mine), full) << c.name;
    EXPECT_EQ(mine->version(), 0u) << c.name;
  }
}


// The updates `theirs` sends, one per transaction, while `edit` runs.
template <typename Edit>
std::vector<std::string> updates_of(EditSession& theirs, Edit edit) {
  std::vector<std::string> out;
  const uint64_t id =
      theirs.doc().observe_updates([&](const std::string& update, const crdt::Transaction&) { out.push_back(update); });
  edit();
  // Must happen before returning, because the observer holds a reference to the local list.
  theirs.doc().unobserve(id);
  return out;
}

// Local is the default origin so that these writes enter the undo history; the transaction commits
// when the helper returns.
void set_meta(EditSession& session, std::string_view key, crdt::Any value, OriginKind origin = OriginKind::Local) {
  auto txn = begin_origin_transaction(session, origin);
  ASSERT_TRUE(txn.ok());
  session.doc().get_or_create_map(kMetaRoot).set(**txn, key, std::move(value));
}

TEST(RemoteUpdate, AMergedDeckThatFailsTheGateIsRefusedWholeAndLaterUpdatesStillApply) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1), theirs = opened(256, fp, 2);
  ASSERT_TRUE(mine && theirs);
  set_meta(*mine, "own", crdt::Any::number(1));  // a local step on the undo stack
  const std::string full = *cached_full_update(*mine);
  const uint64_t version = mine->version();
  // The borrow is a temporary that ends with this statement; if it were kept, later undo work in
  // the test would be refused.
  const size_t undo_steps = (*mine->borrow_undo())->undo_stack_len();

  // A well-formed update from a replica with the right fingerprint: it is the merged deck that
  // fails, because of its negative width.
  const auto bad = updates_of(*theirs, [&] { set_meta(*theirs, "widthEmu", crdt::Any::number(-5)); });
  ASSERT_EQ(bad.size(), 1u);
  auto refused = apply_remote_update(*mine, bad[0]);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(fmt_edit_error(refused.error()), "invalid deck state: slide dimensions must be positive");
  EXPECT_EQ(*cached_full_update(*mine), full);
  EXPECT_EQ(mine->version(), version);
  EXPECT_EQ((*mine->borrow_undo())->undo_stack_len(), undo_steps);

  // The peer mends it; the mended state merges (the scratch was built anew).
  const auto good = updates_of(*theirs, [&] { set_meta(*theirs, "widthEmu", crdt::Any::number(4000)); });
  EXPECT_FALSE(apply_remote_update(*mine, bad[0]).ok());  // alone it is refused again
  // The peer's full state includes both the -5 and the 4000 that replaced it. The check sees the
  // merged value, 4000, so the update passes as a whole.
  ASSERT_TRUE(apply_remote_update(*mine, *cached_full_update(*theirs)).ok());
  EXPECT_EQ(root_map(mine->doc(), kMetaRoot)->get("widthEmu")->any, crdt::Any::number(4000));
  // Both of the peer's writes arrive in one transaction, so the version grows by one, and the
  // refused attempts have added nothing.
  EXPECT_EQ(mine->version(), version + 1);
}

TEST(RemoteUpdate, AnUpdateWaitingForAnEarlierOneSurvivesRefusalsAndCompletes) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1), theirs = opened(256, fp, 2);
  ASSERT_TRUE(mine && theirs);
  const auto first = updates_of(*theirs, [&] { set_meta(*theirs, "k", crdt::Any::string("one")); });
  // Written by the same client after the first update, so it cannot be integrated until that one
  // has arrived.
  const auto second = updates_of(*theirs, [&] { set_meta(*theirs, "k", crdt::Any::string("two")); });
  const auto bad = updates_of(*theirs, [&] { set_meta(*theirs, "heightEmu", crdt::Any::string("tall")); });
  ASSERT_EQ(first.size() + second.size() + bad.size(), 3u);

  // Accepted although its predecessor is missing: it is kept as pending, and the key does not
  // appear yet.
  ASSERT_TRUE(apply_remote_update(*mine, second[0]).ok());
  EXPECT_TRUE(mine->doc().has_pending());
  EXPECT_FALSE(root_map(mine->doc(), kMetaRoot)->contains("k"));
  // The full-state update carries what waits.
  crdt::Doc copy(9);
  ASSERT_FALSE(hydrate_document(copy, *cached_full_update(*mine)).has_value());
  EXPECT_TRUE(copy.has_pending());

  // A refused update drops the scratch; the one built next still waits.
  EXPECT_FALSE(apply_remote_update(*mine, bad[0]).ok());
  EXPECT_TRUE(mine->doc().has_pending());
  // Fills the gap. The first value and the waiting one are now both integrated, and the later
  // "two" wins.
  ASSERT_TRUE(apply_remote_update(*mine, first[0]).ok());
  EXPECT_FALSE(mine->doc().has_pending());
  EXPECT_EQ(root_map(mine->doc(), kMetaRoot)->get("k")->any, crdt::Any::string("two"));
}

TEST(RemoteUpdate, LocalEditsBetweenPeerUpdatesReachTheScratch) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1), theirs = opened(256, fp, 2);
  ASSERT_TRUE(mine && theirs);
  for (int round = 0; round < 3; ++round) {
    // Written directly to the live document, not through a remote update, so the scratch has to
    // catch up before the next merge can be judged against the current deck.
    set_meta(*mine, "mine" + std::to_string(round), crdt::Any::number(round));
    set_meta(*theirs, "theirs" + std::to_string(round), crdt::Any::number(round));
    // Encoded against this side's state vector, so the update carries just what this side lacks.
    auto merged = apply_remote_update(*mine, crdt::encode_state_as_update(theirs->doc(), mine->doc().state_vector()));
    ASSERT_TRUE(merged.ok()) << fmt_edit_error(merged.error());
  }
  // The scratch holds what the live deck holds: the same full state.
  ASSERT_TRUE(mine->scratch_replica());
  EXPECT_EQ(mine->scratch_replica()->doc().state_vector(), mine->doc().state_vector());
  EXPECT_EQ(crdt::encode_state_as_update(mine->scratch_replica()->doc()), *cached_full_update(*mine));
}

// Two slides; a move of the first on one replica (its order entry deleted
// and inserted again after the second) and a delete of it on the other,
// with a comment on it. After the exchange both read the same deck: one
// slide, the leftover order entry passed over, the comment left out.
TEST(RemoteUpdate, AMoveAndADeleteOfOneSlideStillMerge) {
  pptx::PptxPackage package = one_slide(256);
  package.presentation.slides.push_back({257, "rId3", "ppt/slides/slide2.xml"});
  pptx::Slide second;
  second.part_path = "ppt/slides/slide2.xml";
  package.slides.push_back(second);
  const std::string fp(64, 'a');
  auto a = open_session(package, fp, 11), b = open_session(package, fp, 22);
  ASSERT_TRUE(a.ok() && b.ok());
  auto& mine = **a;
  auto& theirs = **b;
  // Both replicas already hold the same bootstrap items, so this exchange brings no new content
  // but must still be accepted.
  ASSERT_TRUE(apply_remote_update(theirs, *cached_full_update(mine)).ok());
  // The id made at opening from position 0 and presentation id 256; it stays the same when the
  // slide moves.
  const std::string moved = "slide:0:256";
  {
    auto txn = begin_origin_transaction(mine, OriginKind::Local);
    auto order = slide_order_mut(**txn);
    order->remove_range(**txn, 0, 1);
    // With the first entry removed the order holds one id, so index 1 is the end: the result is
    // slide:1:257, slide:0:256.
    order->insert(**txn, 1, {crdt::Any::string(moved)});
  }
  {
    auto txn = begin_origin_transaction(theirs, OriginKind::Local);
    auto order = slide_order_mut(**txn);
    // Deletes the original entry only. The one inserted by the move is a new item this replica has
    // not seen, which is why it survives the merge.
    order->remove_range(**txn, 0, 1);
    root_map_mut(**txn, kSlidesRoot)->remove(**txn, moved);
    auto comments = root_map_mut(**txn, kCommentsRoot);
    crdt::MapRef row = comments->set_map(**txn, "comment:22:0");
    row.set(**txn, "id", crdt::Any::string("comment:22:0"));
    row.set(**txn, "slideId", crdt::Any::string(moved));
  }
  auto to_theirs = apply_remote_update(theirs, crdt::encode_state_as_update(mine.doc(), theirs.doc().state_vector()));
  ASSERT_TRUE(to_theirs.ok()) << fmt_edit_error(to_theirs.error());
  // Encoded after the first merge, so both directions have been exchanged once this is applied.
  auto to_mine = apply_remote_update(mine, crdt::encode_state_as_update(theirs.doc(), mine.doc().state_vector()));
  ASSERT_TRUE(to_mine.ok()) << fmt_edit_error(to_mine.error());
  for (EditSession* session : {&mine, &theirs}) {
    auto snapshot = snapshot_deck(*session);
    ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
    ASSERT_EQ(snapshot->slides.size(), 1u);
    EXPECT_EQ(snapshot->slides[0].id, "slide:1:257");
    EXPECT_TRUE(snapshot->comments.empty());
    EXPECT_EQ(*session_slide_ids(*session), std::vector<std::string>{"slide:1:257"});
    // The raw order still lists the deleted slide on both sides; it is passed over when the deck
    // is read, not removed from the document.
    EXPECT_EQ(array_strings(*slide_order(session->doc())), (std::vector<std::string>{"slide:1:257", moved}));
  }
  // The snapshots returned by the two merges agree, although each side applied the edits in a
  // different order.
  EXPECT_TRUE(**to_mine == **to_theirs);
}

}  // namespace
}  // namespace vmq::edit

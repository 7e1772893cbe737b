// Every deck of the shared corpus as two replicas: what one edits reaches
// the other through a diff against its state vector, passes the other's
// scratch check, and leaves both with the same snapshot and state. Skips
// when the corpus is absent.
#include <gtest/gtest.h>

#include <string>

#include "crdt/update/update.h"
#include "edit/comments/comment_writes.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/collaboration.h"
#include "edit/session/open_from_bytes.h"
#include "edit/session/remote_update.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/corpus_decks.h"

namespace vmq::edit {
namespace {

using testing::corpus_decks;
using testing::read_bytes;

// A's edits: a comment on every slide (the first also answered on a modern
// deck), and the first shape of each slide moved.
void edit_replica(EditSession& a) {
  auto snapshot = snapshot_deck(a);
  ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
  for (const auto& slide : snapshot->slides) {
    auto added = add_comment(a, OriginKind::Local, slide.id, {"a note", "A", "a", "2024-01-01"}, 10, 20);
    ASSERT_TRUE(added.ok()) << fmt_edit_error(added.error());
    if (snapshot->commentFlavor == pptx::CommentFlavor::Modern) {
      ASSERT_TRUE(reply_to_comment(a, OriginKind::Local, added->comment_id, {"a reply", "B", "", "2024-01-02"}).ok());
    }
    if (slide.shapes.empty()) continue;
    auto txn = begin_origin_transaction(a, OriginKind::Local);
    ASSERT_TRUE(txn.ok());
    auto row = shape_row_mut(**txn, slide.shapes.front().id);
    ASSERT_TRUE(row.ok());
    row->set(**txn, "x", crdt::Any::number(static_cast<double>(slide.shapes.front().x + 12700)));
  }
}

TEST(CollabCorpus, EditsReachTheOtherReplicaThroughADiff) {
  const auto decks = corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t merged = 0;
  for (const auto& path : decks) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = read_bytes(path);
    auto a = open_session_from_bytes(bytes, pptx::ParseLimits{}, 11);
    if (!a.ok()) continue;  // decks the loader refuses have no replicas
    auto b = open_session_from_bytes(bytes, pptx::ParseLimits{}, 22);
    ASSERT_TRUE(b.ok());
    edit_replica(**a);
    auto diff = session_diff(**a, session_state_vector(**b));
    ASSERT_TRUE(diff.ok()) << fmt_edit_error(diff.error());
    auto applied = apply_remote_update(**b, *diff);
    ASSERT_TRUE(applied.ok()) << fmt_edit_error(applied.error());
    auto ours = snapshot_deck(**a), theirs = snapshot_deck(**b);
    ASSERT_TRUE(ours.ok() && theirs.ok());
    EXPECT_TRUE(*ours == *theirs);
    EXPECT_TRUE(**applied == *theirs);
    EXPECT_EQ((*a)->doc().state_vector(), (*b)->doc().state_vector());
    ++merged;
  }
  EXPECT_GT(merged, 0u);
}

}  // namespace
}  // namespace vmq::edit

// Undo manager behaviour with an injected clock.
#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "crdt/undo/undo_manager.h"

namespace vmq::crdt {
namespace {

const std::string kLocal = std::string("\0\0\0\0\0\0\0\x07", 8);

struct Fixture {
  Doc doc{7};
  uint64_t now = 1;
  TextRef text = doc.get_or_create_text("text");
  MapRef map = doc.get_or_create_map("map");
  std::unique_ptr<UndoManager> undo;

  Fixture() {
    UndoManager::Options options;
    options.clock = [this] { return now; };
    options.tracked_origins = {kLocal};
    undo = std::make_unique<UndoManager>(doc, std::vector<Branch*>{text.branch(), map.branch()}, options);
  }
  void type(uint64_t at, const char* s, const std::string& origin = kLocal) {
    auto txn = doc.transact(origin);
    text.insert(*txn, at, s);
  }
};

TEST(Undo, CaptureTimeoutMergesQuickEditsAndSplitsSlowOnes) {
  struct Row {
    uint64_t gap_ms;
    bool barrier;
    size_t steps;
  };
  for (const Row& row : {Row{100, false, 1}, Row{100, true, 2}, Row{600, false, 2}, Row{499, false, 1},
                         Row{500, false, 2}}) {
    Fixture f;
    f.type(0, "a");
    f.now += row.gap_ms;
    if (row.barrier) f.undo->stop_capturing();
    f.type(1, "b");
    EXPECT_EQ(f.undo->undo_stack_len(), row.steps) << row.gap_ms << " " << row.barrier;
    EXPECT_TRUE(f.undo->undo());
    EXPECT_EQ(f.text.to_string(), row.steps == 1 ? "" : "a");
  }
}

TEST(Undo, OnlyTrackedOriginsAreRecorded) {
  Fixture f;
  f.type(0, "mine");
  f.now += 1000;
  f.type(4, "-agent", "pptx:agent");
  EXPECT_EQ(f.undo->undo_stack_len(), 1u);
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(f.text.to_string(), "-agent");
  EXPECT_FALSE(f.undo->undo());  // nothing left
}

TEST(Undo, RedoRestoresAndNewCaptureClearsRedo) {
  Fixture f;
  f.type(0, "hello");
  {
    f.now += 1000;
    auto txn = f.doc.transact(kLocal);
    f.text.remove_range(*txn, 1, 3);  // deleted items are kept for redo
  }
  EXPECT_EQ(f.text.to_string(), "ho");
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(f.text.to_string(), "hello");
  EXPECT_EQ(f.undo->redo_stack_len(), 1u);
  EXPECT_TRUE(f.undo->redo());
  EXPECT_EQ(f.text.to_string(), "ho");
  EXPECT_TRUE(f.undo->undo());
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(f.text.to_string(), "");
  EXPECT_EQ(f.undo->redo_stack_len(), 2u);
  f.now += 1000;
  f.type(0, "new");
  EXPECT_EQ(f.undo->redo_stack_len(), 0u);
  EXPECT_FALSE(f.undo->redo());
}

TEST(Undo, StackItemsHoldInsertionAndDeletionSets) {
  Fixture f;
  f.type(0, "abc");
  f.now += 1000;
  {
    auto txn = f.doc.transact(kLocal);
    f.text.remove_range(*txn, 0, 1);
  }
  ASSERT_EQ(f.undo->undo_stack_len(), 2u);
  const auto& first = f.undo->undo_stack()[0];
  const auto& second = f.undo->undo_stack()[1];
  EXPECT_TRUE(first.insertions.contains({7, 0}));
  EXPECT_TRUE(first.insertions.contains({7, 2}));
  EXPECT_TRUE(first.deletions.empty());
  EXPECT_TRUE(second.insertions.empty());
  EXPECT_TRUE(second.deletions.contains({7, 0}));
}

TEST(Undo, MapValuesAndNestedTypesComeBack) {
  Fixture f;
  {
    auto txn = f.doc.transact(kLocal);
    f.map.set(*txn, "k", Any::number(1));
    MapRef inner = f.map.set_map(*txn, "inner");
    inner.set(*txn, "x", Any::string("y"));
  }
  f.now += 1000;
  {
    auto txn = f.doc.transact(kLocal);
    f.map.set(*txn, "k", Any::number(2));
    f.map.remove(*txn, "inner");
  }
  EXPECT_EQ(f.map.get("k")->any, Any::number(2));
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(f.map.get("k")->any, Any::number(1));
  ASSERT_TRUE(f.map.get("inner"));
  EXPECT_EQ(MapRef(&f.doc, f.map.get("inner")->branch).get("x")->any, Any::string("y"));
  EXPECT_TRUE(f.undo->redo());
  EXPECT_EQ(f.map.get("k")->any, Any::number(2));
  EXPECT_FALSE(f.map.contains("inner"));
}

TEST(Undo, RemoteChangesStayWhenLocalOnesAreUndone) {
  Fixture f;
  f.type(0, "local");
  Doc peer(99);
  ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(f.doc)), "");
  {
    auto txn = peer.transact();
    peer.get_or_create_text("text").insert(*txn, 5, "+peer");
  }
  ASSERT_EQ(apply_update_bytes(f.doc, encode_state_as_update(peer, f.doc.state_vector()), "pptx:remote"), "");
  EXPECT_EQ(f.text.to_string(), "local+peer");
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(f.text.to_string(), "+peer");
}

TEST(Undo, UndoTransactionsReachObserversAndRefuseWhileBusy) {
  Fixture f;
  f.type(0, "x");
  int seen = 0;
  f.doc.observe_after_transaction([&](const TransactionEvent& e) { seen += e.delete_set.empty() ? 0 : 1; });
  {
    auto txn = f.doc.transact(kLocal);
    EXPECT_FALSE(f.undo->undo());  // a transaction is open
  }
  EXPECT_TRUE(f.undo->undo());
  EXPECT_EQ(seen, 1);
}


// Two replicas set one key at once; whichever value wins, undoing ours
// leaves the key holding a value: the peer's when it still stands, else the
// one ours replaced. Never no value at all.
TEST(Undo, UndoingAWinningValueOverAPeersLosingOneLeavesTheKeyAValue) {
  for (const uint64_t peer_client : {uint64_t{3}, uint64_t{9}}) {
    Fixture f;
    {
      auto txn = f.doc.transact();  // an untracked start: "old"
      f.map.set(*txn, "x", Any::string("old"));
    }
    Doc peer(peer_client);
    ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(f.doc)), "");
    {
      auto txn = f.doc.transact(kLocal);
      f.map.set(*txn, "x", Any::string("ours"));
    }
    {
      auto txn = peer.transact();
      peer.get_or_create_map("map").set(*txn, "x", Any::string("theirs"));
    }
    ASSERT_EQ(apply_update_bytes(f.doc, encode_state_as_update(peer, f.doc.state_vector())), "");
    const Any merged = f.map.get("x")->any;
    // Ours lost: there is nothing of it to take back.
    EXPECT_EQ(f.undo->undo(), merged == Any::string("ours"));
    auto value = f.map.get("x");
    ASSERT_TRUE(value.has_value()) << "peer " << peer_client;
    EXPECT_EQ(value->any, merged == Any::string("ours") ? Any::string("old") : Any::string("theirs"));
    // The peer takes the undo and reads the same.
    ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(f.doc, peer.state_vector())), "");
    EXPECT_EQ(peer.get_or_create_map("map").get("x")->any, value->any);
  }
}


// A row changed and then deleted in one step comes back with its old value
// when the step is undone, on this replica and on a peer that takes the
// undo: the value is written into the row as it came back, not into the
// deleted one.
TEST(Undo, ARowChangedThenDeletedComesBackWithItsOldValueOnPeersToo) {
  Fixture f;
  {
    auto txn = f.doc.transact();  // untracked: the row as opened
    f.map.set_map(*txn, "row").set(*txn, "x", Any::number(1));
  }
  Doc peer(3);
  ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(f.doc)), "");
  {
    auto txn = f.doc.transact(kLocal);
    MapRef(&f.doc, f.map.get("row")->branch).set(*txn, "x", Any::number(2));
  }
  {
    auto txn = f.doc.transact(kLocal);  // within the capture: the same step
    f.map.remove(*txn, "row");
  }
  ASSERT_EQ(f.undo->undo_stack_len(), 1u);
  EXPECT_TRUE(f.undo->undo());
  for (Doc* doc : {&f.doc, &peer}) {
    if (doc == &peer) {
      ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(f.doc, peer.state_vector())), "");
    }
    auto row = doc->get_or_create_map("map").get("row");
    ASSERT_TRUE(row && row->is_shared());
    auto x = MapRef(doc, row->branch).get("x");
    ASSERT_TRUE(x.has_value()) << (doc == &peer ? "peer" : "here");
    EXPECT_EQ(x->any, Any::number(1));
  }
}

}  // namespace
}  // namespace vmq::crdt

// Copies of a document: the same state as hydration from its whole-state
// update would give, and no pointer shared with the original.
#include <gtest/gtest.h>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

std::string full_state(const Doc& doc) { return encode_state_as_update(doc, {}); }

// A document with maps, nested types, formatted text with deletions and
// splits, an array, and (from another client) structs still pending.
void fill(Doc& doc) {
  {
    auto txn = doc.transact();
    MapRef rows = doc.get_or_create_map("rows");
    MapRef row = rows.set_map(*txn, "r1");
    row.set(*txn, "x", Any::number(1.5));
    row.set(*txn, "x", Any::number(2.5));
    TextRef story = rows.set_text(*txn, "story");
    story.insert(*txn, 0, "hello world");
    story.format(*txn, 2, 5, {{"b", Any::boolean(true)}});
    story.remove_range(*txn, 0, 1);
    ArrayRef order = doc.get_or_create_array("order");
    order.push(*txn, {Any::string("a"), Any::string("b"), Any::string("c")});
    order.remove_range(*txn, 1, 1);
  }
  Doc other(99);
  std::vector<std::string> updates;
  other.observe_updates([&](const std::string& u, const Transaction&) { updates.push_back(u); });
  for (const char* text : {"p", "q"}) {
    auto txn = other.transact();
    other.get_or_create_text("late").insert(*txn, 0, text);
  }
  ASSERT_EQ(apply_update_bytes(doc, updates[1]), "");
  ASSERT_TRUE(doc.has_pending());
}

TEST(DocCopy, HoldsWhatHydrationHoldsAndGoesOnAlone) {
  Doc doc(5);
  fill(doc);
  auto copy = doc.copy_as(6, "g");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->client_id(), 6u);
  EXPECT_EQ(copy->guid(), "g");
  EXPECT_EQ(full_state(*copy), full_state(doc));
  Doc hydrated(6);
  ASSERT_EQ(apply_update_bytes(hydrated, full_state(doc)), "");
  EXPECT_EQ(copy->state_vector(), hydrated.state_vector());
  EXPECT_EQ(copy->delete_set(), hydrated.delete_set());
  EXPECT_EQ(copy->pending_missing(), hydrated.pending_missing());
  EXPECT_EQ(copy->get_or_create_map("rows").to_any(), doc.get_or_create_map("rows").to_any());
  EXPECT_EQ(copy->get_or_create_array("order").to_any(), doc.get_or_create_array("order").to_any());

  // Edits of the copy stay in the copy, and reach the original as an update.
  const std::string before = full_state(doc);
  {
    auto txn = copy->transact();
    TextRef story(copy.get(), copy->get_or_create_map("rows").get("story")->branch);
    ASSERT_TRUE(story.valid());
    story.insert(*txn, 3, "XY");
    story.format(*txn, 0, 4, {{"i", Any::boolean(true)}});
    copy->get_or_create_map("rows").set(*txn, "added", Any::string("v"));
    copy->get_or_create_array("order").insert(*txn, 1, {Any::string("z")});
  }
  EXPECT_EQ(full_state(doc), before);
  ASSERT_EQ(apply_update_bytes(doc, encode_state_as_update(*copy, doc.state_vector())), "");
  EXPECT_EQ(doc.get_or_create_map("rows").to_any(), copy->get_or_create_map("rows").to_any());
  EXPECT_EQ(doc.get_or_create_array("order").to_any(), copy->get_or_create_array("order").to_any());

  // The structs that waited arrive in the copy as they would in the original.
  Doc other(99);
  {
    auto txn = other.transact();
    other.get_or_create_text("late").insert(*txn, 0, "p");
  }
  const std::string first = encode_state_as_update(other, {});
  ASSERT_EQ(apply_update_bytes(*copy, first), "");
  EXPECT_FALSE(copy->has_pending());
  EXPECT_EQ(copy->get_or_create_text("late").to_string(), "qp");
  EXPECT_TRUE(doc.has_pending());
}

// Thousands of blocks over several pool chunks, with slots freed by merges
// and deletions: the copy and its original, given the same client id, take
// the same later edits (the copy's reuse freed slots) to the same state.
TEST(DocCopy, ManyChunksAndFreedSlotsEditLikeTheOriginal) {
  Doc doc(5);
  for (int round = 0; round < 40; ++round) {
    auto txn = doc.transact();
    MapRef rows = doc.get_or_create_map("rows");
    for (int k = 0; k < 60; ++k) rows.set(*txn, "k" + std::to_string(k), Any::number(round * 100 + k));
    TextRef story = doc.get_or_create_text("story");
    story.insert(*txn, 0, "abc" + std::to_string(round));
    if (round % 3 == 0) story.remove_range(*txn, 1, 2);
    story.format(*txn, 0, 3, {{"b", Any::boolean(round % 2 == 0)}});
  }
  auto copy = doc.copy_as(6, "g");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(full_state(*copy), full_state(doc));
  ASSERT_TRUE(doc.set_client_id(6));
  for (Doc* replica : {copy.get(), &doc}) {
    for (int round = 0; round < 10; ++round) {
      auto txn = replica->transact();
      replica->get_or_create_map("rows").set(*txn, "k" + std::to_string(round), Any::string("x"));
      TextRef story = replica->get_or_create_text("story");
      story.insert(*txn, 5, "zz");
      story.remove_range(*txn, 0, 3);
    }
  }
  EXPECT_EQ(full_state(*copy), full_state(doc));
  EXPECT_EQ(copy->get_or_create_text("story").to_string(), doc.get_or_create_text("story").to_string());
  EXPECT_EQ(copy->get_or_create_map("rows").to_any(), doc.get_or_create_map("rows").to_any());
  // And a copy of the copy.
  auto again = copy->copy_as(7, "h");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(full_state(*again), full_state(*copy));
}

// Texts and value lists a copy shares with its original: a split (an insert
// inside) or a merge (an append by the same client) on either side leaves
// the other as it was, while both live and after the copy is gone.
TEST(DocCopy, SharedContentsChangeOnOneSideAlone) {
  const std::string text = "a text longer than a short string holds";
  const Any first = Any::string("a value long enough to live on the heap");
  Doc doc(5);
  {
    auto txn = doc.transact();
    doc.get_or_create_text("story").insert(*txn, 0, text);
    doc.get_or_create_array("order").push(*txn, {first, Any::number(2), Any::number(3)});
  }
  const std::string original = full_state(doc);
  auto copy = doc.copy_as(6, "g");
  ASSERT_NE(copy, nullptr);
  {
    auto txn = copy->transact();
    copy->get_or_create_text("story").insert(*txn, 4, "XY");
    copy->get_or_create_array("order").insert(*txn, 1, {Any::string("z")});
  }
  EXPECT_EQ(full_state(doc), original);
  EXPECT_EQ(doc.get_or_create_text("story").to_string(), text);
  const std::string copied = full_state(*copy);
  {
    auto txn = doc.transact();
    doc.get_or_create_text("story").insert(*txn, text.size(), " and more");  // merges with the shared block
    doc.get_or_create_array("order").insert(*txn, 2, {Any::null()});
  }
  EXPECT_EQ(full_state(*copy), copied);
  EXPECT_EQ(copy->get_or_create_text("story").to_string(), "a teXYxt longer than a short string holds");
  EXPECT_EQ(copy->get_or_create_array("order").to_any(),
            Any::array({first, Any::string("z"), Any::number(2), Any::number(3)}));
  copy.reset();
  {
    auto txn = doc.transact();
    doc.get_or_create_text("story").insert(*txn, 1, "!");
  }
  EXPECT_EQ(doc.get_or_create_text("story").to_string(), "a! text longer than a short string holds and more");
  EXPECT_EQ(doc.get_or_create_array("order").to_any(), Any::array({first, Any::number(2), Any::null(), Any::number(3)}));
  Doc hydrated(7);
  ASSERT_EQ(apply_update_bytes(hydrated, full_state(doc)), "");
  EXPECT_EQ(full_state(hydrated), full_state(doc));
}

TEST(DocCopy, RefusedWhileATransactionIsOpen) {
  Doc doc(1);
  auto txn = doc.transact();
  EXPECT_EQ(doc.copy_as(2, ""), nullptr);
  txn->commit();
  EXPECT_NE(doc.copy_as(2, ""), nullptr);
}

}  // namespace
}  // namespace vmq::crdt

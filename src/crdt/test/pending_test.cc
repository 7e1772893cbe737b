// Updates that wait for earlier ones: a full-state update carries them, so a
// replica built from it waits for the same updates and completes with them.
#include <gtest/gtest.h>

#include <vector>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

// The updates of three transactions on one text: two inserts, then a
// deletion of the first insert's first character.
std::vector<std::string> three_updates(Doc& a) {
  std::vector<std::string> updates;
  a.observe_updates([&](const std::string& update, const Transaction&) { updates.push_back(update); });
  TextRef t = a.get_or_create_text("t");
  {
    auto txn = a.transact();
    t.insert(*txn, 0, "ab");
  }
  {
    auto txn = a.transact();
    t.insert(*txn, 2, "cd");
    a.get_or_create_map("m").set(*txn, "k", Any::string("v"));
  }
  {
    auto txn = a.transact();
    t.remove_range(*txn, 0, 1);
  }
  return updates;
}

TEST(Pending, FullStateCarriesWhatWaitsAndCompletesLater) {
  Doc a(1);
  const auto updates = three_updates(a);
  ASSERT_EQ(updates.size(), 3u);

  Doc b(2);
  ASSERT_EQ(apply_update_bytes(b, updates[1]), "");
  ASSERT_EQ(apply_update_bytes(b, updates[2]), "");
  EXPECT_TRUE(b.has_pending());
  EXPECT_EQ(b.get_or_create_text("t").to_string(), "");

  // A replica of b, built from its full state, waits for the same update.
  Doc c(3);
  ASSERT_EQ(apply_update_bytes(c, encode_state_as_update(b)), "");
  EXPECT_TRUE(c.has_pending());
  EXPECT_EQ(c.pending_missing(), b.pending_missing());
  EXPECT_EQ(encode_state_as_update(c), encode_state_as_update(b));

  for (Doc* doc : {&b, &c}) {
    ASSERT_EQ(apply_update_bytes(*doc, updates[0]), "");
    EXPECT_FALSE(doc->has_pending());
    EXPECT_EQ(doc->get_or_create_text("t").to_string(), "bcd");
    EXPECT_EQ(doc->get_or_create_map("m").get("k")->any, Any::string("v"));
    EXPECT_EQ(doc->state_vector(), a.state_vector());
  }
}

TEST(Pending, DiffLeavesOutWhatThePeerHasAndOneTransactionsUpdateCarriesNone) {
  Doc a(1);
  const auto updates = three_updates(a);
  Doc b(2);
  ASSERT_EQ(apply_update_bytes(b, updates[1]), "");
  // A peer that already has every clock of client 1 gets none of them.
  const std::string diff = encode_state_as_update(b, a.state_vector());
  Doc d(4);
  ASSERT_EQ(apply_update_bytes(d, diff), "");
  EXPECT_FALSE(d.has_pending());
  // A local transaction's own update holds that transaction only.
  std::string local;
  b.observe_updates([&](const std::string& update, const Transaction&) { local = update; });
  {
    auto txn = b.transact();
    b.get_or_create_map("own").set(*txn, "x", Any::number(1));
  }
  Doc e(5);
  ASSERT_EQ(apply_update_bytes(e, local), "");
  EXPECT_FALSE(e.has_pending());
  EXPECT_EQ(e.get_or_create_map("own").get("x")->any, Any::number(1));
}

}  // namespace
}  // namespace vmq::crdt

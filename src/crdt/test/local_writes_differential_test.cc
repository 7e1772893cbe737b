// Local writes against their replicas: a document written by random map
// sets, removals, array pushes and inserts and text embeds (one-value
// contents held inline, map keys placed at a slot found once) encodes to the
// same bytes, and reads the same values, as a replica that received each
// transaction as an update, one hydrated from the whole state, and a copy.
#include <gtest/gtest.h>

#include <random>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

std::string full_state(const Doc& doc) { return encode_state_as_update(doc, {}); }

const std::vector<std::string> kKeys = {"id", "x", "y", "width", "name", "fillJson", "textStories", "a", "b"};

Any random_value(std::mt19937& rng) {
  switch (rng() % 9) {
    case 0:
      return Any::number(static_cast<double>(rng() % 1000) / 8);
    case 1:
      return Any::integer(static_cast<int64_t>(rng() % 100000) - 50000);
    case 2:
      return Any::boolean(rng() % 2 == 0);
    case 3:
      return Any::null();
    case 4:
      return Any::string("s" + std::to_string(rng() % 50));
    case 5:  // held on the heap, so a copy shares it
      return Any::string("a text long enough to live on the heap #" + std::to_string(rng() % 50));
    case 6:
      return Any::bytes(std::string(1 + rng() % 40, static_cast<char>('a' + rng() % 26)));
    case 7:
      return Any::array({Any::number(1), Any::string("two"), Any::null()});
    default:
      return Any::object({{"k", Any::string("v" + std::to_string(rng() % 9))}, {"n", Any::number(3)}});
  }
}

struct Writer {
  Doc& doc;
  std::mt19937 rng;
  std::vector<MapRef> rows;

  void step(Transaction& txn) {
    MapRef root = doc.get_or_create_map("rows");
    ArrayRef order = doc.get_or_create_array("order");
    TextRef story = doc.get_or_create_text("story");
    if (rows.empty()) rows.push_back(root);
    MapRef& row = rows[rng() % rows.size()];
    const std::string& key = kKeys[rng() % kKeys.size()];
    switch (rng() % 10) {
      case 0:
      case 1:
      case 2:
        row.set(txn, key, random_value(rng));
        break;
      case 3:
        row.remove(txn, key);
        break;
      case 4: {
        // A row is made once and written on from then on: handles of a
        // replaced row are not kept.
        const std::string name = "row" + std::to_string(rng() % 12);
        const auto held = root.get(name);
        rows.push_back(held && held->branch ? MapRef(&doc, held->branch) : root.set_map(txn, name));
        break;
      }
      case 5:
        order.push(txn, {random_value(rng)});
        break;
      case 6: {
        std::vector<Any> values;
        for (size_t i = 1 + rng() % 3; i > 0; --i) values.push_back(random_value(rng));
        order.insert(txn, rng() % (order.length() + 1), std::move(values));
        break;
      }
      case 7:
        if (order.length() > 0) order.remove_range(txn, rng() % order.length(), 1);
        break;
      case 8:
        story.insert_embed(txn, rng() % (story.length() + 1), random_value(rng));
        break;
      default:
        story.insert(txn, rng() % (story.length() + 1), "ab");
        break;
    }
  }
};

// Every root's value and every key's value read in place, per row.
void expect_same_reads(Doc& a, Doc& b) {
  // Roots a replica learned of by update are typed by their first access.
  EXPECT_EQ(a.get_or_create_map("rows").to_any(), b.get_or_create_map("rows").to_any());
  EXPECT_EQ(a.get_or_create_array("order").to_any(), b.get_or_create_array("order").to_any());
  EXPECT_EQ(a.get_or_create_text("story").to_any(), b.get_or_create_text("story").to_any());
  EXPECT_EQ(a.get_or_create_text("story").delta().size(), b.get_or_create_text("story").delta().size());
  MapRef rows_a = a.get_or_create_map("rows");
  MapRef rows_b = b.get_or_create_map("rows");
  std::vector<std::pair<MapRef, MapRef>> pairs = {{rows_a, rows_b}};
  for (const auto& [key, value] : rows_a.entries()) {
    if (value.branch) pairs.emplace_back(MapRef(&a, value.branch), MapRef(&b, rows_b.get(key)->branch));
  }
  for (auto& [x, y] : pairs) {
    for (const std::string& key : kKeys) {
      SCOPED_TRACE(key);
      const Any* any_x = x.get_any(key);
      const Any* any_y = y.get_any(key);
      ASSERT_EQ(any_x == nullptr, any_y == nullptr);
      if (any_x) {
        EXPECT_EQ(*any_x, *any_y);
      }
      const std::string* bytes_x = x.get_bytes(key);
      const std::string* bytes_y = y.get_bytes(key);
      ASSERT_EQ(bytes_x == nullptr, bytes_y == nullptr);
      if (bytes_x) {
        EXPECT_EQ(*bytes_x, *bytes_y);
      }
    }
  }
}

struct Case {
  uint32_t seed;
  int transactions;
  int steps_per_transaction;
};

class LocalWritesDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(LocalWritesDifferential, ReplicasHydrationAndCopiesHoldTheSameBytes) {
  const Case c = GetParam();
  Doc doc(5);
  Doc replica(6);
  std::vector<std::string> failures;
  doc.observe_updates([&](const std::string& update, const Transaction&) {
    const std::string failed = apply_update_bytes(replica, update);
    if (!failed.empty()) failures.push_back(failed);
  });
  Writer writer{doc, std::mt19937(c.seed), {}};
  std::unique_ptr<Doc> copy;
  std::string at_copy;
  for (int t = 0; t < c.transactions; ++t) {
    {
      auto txn = doc.transact();
      for (int s = 0; s < c.steps_per_transaction; ++s) writer.step(*txn);
    }
    if (t == c.transactions / 2) {
      // Halfway, a copy shares the contents so far; the original's later
      // writes (splits and merges of shared lists among them) leave it be.
      copy = doc.copy_as(7, "copy");
      ASSERT_NE(copy, nullptr);
      at_copy = full_state(doc);
      EXPECT_EQ(full_state(*copy), at_copy);
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.front();
  const std::string state = full_state(doc);
  EXPECT_EQ(full_state(replica), state);
  Doc hydrated(8);
  ASSERT_EQ(apply_update_bytes(hydrated, state), "");
  EXPECT_EQ(full_state(hydrated), state);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(full_state(*copy), at_copy);
  auto late_copy = doc.copy_as(9, "late");
  ASSERT_NE(late_copy, nullptr);
  EXPECT_EQ(full_state(*late_copy), state);
  expect_same_reads(doc, replica);
  expect_same_reads(doc, hydrated);
  expect_same_reads(doc, *late_copy);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LocalWritesDifferential,
                         ::testing::Values(Case{1, 40, 8}, Case{2, 10, 60}, Case{3, 200, 1}, Case{44, 60, 12},
                                           Case{1234, 25, 30}));

}  // namespace
}  // namespace vmq::crdt

// Known deletions: the linear merge and difference of normalized delete
// sets, and a replica that takes peers' whole delete sets with every
// update, filtered through what it already knows deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "crdt/model/known_deletions.h"
#include "crdt/update/update.h"

namespace vmq::crdt {
namespace {

using Ranges = std::vector<DeleteRange>;

DeleteSet one_client(const Ranges& ranges) {
  DeleteSet ds;
  for (const DeleteRange& r : ranges) ds.add(7, r.clock, r.len);
  ds.normalize();
  return ds;
}

Ranges ranges_of(const DeleteSet& ds) {
  auto found = ds.clients().find(7);
  return found == ds.clients().end() ? Ranges{} : found->second;
}

// A decoded delete set comes out normalized whatever order the encoder
// wrote: ranges out of order or overlapping, a client listed twice, empty
// ranges, and a client with nothing but empty ranges (left out).
TEST(KnownDeletions, DecodedDeleteSetsAreNormalized) {
  // No structs; three client entries: 7 {(9,2), (0,0), (2,3)}, 8 {(4,0)}, 7 {(3,4)}.
  const std::string bytes("\x00\x03\x07\x03\x09\x02\x00\x00\x02\x03\x08\x01\x04\x00\x07\x01\x03\x04", 18);
  auto decoded = decode_update_v1(bytes);
  ASSERT_TRUE(decoded.update) << decoded.error;
  EXPECT_EQ(decoded.position, bytes.size());
  const DeleteSet& ds = decoded.update->delete_set;
  EXPECT_EQ(ds.clients().size(), 1u);
  EXPECT_EQ(ranges_of(ds), (Ranges{{2, 5}, {9, 2}}));
}

TEST(KnownDeletions, DifferenceAndLinearMergeOfNormalizedSets) {
  struct Case {
    const char* name;
    Ranges from, covered, rest;
  };
  const std::vector<Case> cases = {
      {"nothing covered", {{0, 5}}, {}, {{0, 5}}},
      {"all covered", {{2, 3}}, {{0, 10}}, {}},
      {"cover inside", {{0, 10}}, {{3, 2}}, {{0, 3}, {5, 5}}},
      {"cover over both ends", {{4, 4}, {10, 2}}, {{2, 4}, {7, 4}}, {{6, 1}, {11, 1}}},
      {"one cover over many ranges", {{0, 1}, {2, 1}, {4, 1}, {9, 2}}, {{0, 5}}, {{9, 2}}},
      {"touching but not overlapping", {{5, 5}}, {{0, 5}, {10, 3}}, {{5, 5}}},
      {"many covers in one range", {{0, 20}}, {{1, 1}, {3, 1}, {5, 10}}, {{0, 1}, {2, 1}, {4, 1}, {15, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeleteSet from = one_client(c.from);
    const DeleteSet covered = one_client(c.covered);
    EXPECT_EQ(ranges_of(without(from, covered)), c.rest);
    // What is left and what covered it together are the union.
    DeleteSet merged = covered;
    merge_normalized(merged, without(from, covered));
    DeleteSet expected = covered;
    expected.merge_from(from);
    EXPECT_EQ(ranges_of(merged), ranges_of(expected));
  }
  DeleteSet other_client;
  other_client.add(8, 0, 3);
  EXPECT_EQ(without(other_client, one_client({{0, 10}})).clients(), other_client.clients());
}

// A peer whose every update carries its whole delete set (as full-state
// encodings against a state vector do): the replica ends as one hydrated
// from the peer's full state, whether a range was known, new, or partly
// both, and also when a deletion arrives before the struct it deletes.
// Applies an update to `doc` the way a filtering caller does.
std::string apply_filtered(Doc& doc, KnownDeletions& known, std::string_view bytes) {
  DecodeResult decoded = decode_update_v1(bytes);
  if (!decoded.update) return decoded.error;
  DecodedUpdate update = std::move(*decoded.update);
  update.delete_set = known.unseen(std::move(update.delete_set));
  DeleteSet applied = update.delete_set;
  auto txn = doc.transact();
  ApplyResult result = doc.apply_update(*txn, std::move(update));
  txn->commit();
  if (!result.ok) return result.error;
  known.note_applied(doc, std::move(applied));
  return "";
}

TEST(KnownDeletions, WholeDeleteSetsWithEveryUpdateConverge) {
  Doc a(1);
  Doc b(2);
  KnownDeletions known;
  TextRef text = a.get_or_create_text("t");
  MapRef map = a.get_or_create_map("m");
  auto send = [&](Doc& to) { return apply_filtered(to, known, encode_state_as_update(a, to.state_vector())); };
  auto edit = [&](auto write) {
    auto txn = a.transact();
    write(*txn);
  };
  edit([&](Transaction& txn) { text.insert(txn, 0, "abcdefghijklmnop"); });
  ASSERT_EQ(send(b), "");
  edit([&](Transaction& txn) { text.remove_range(txn, 2, 3); });  // cde
  ASSERT_EQ(send(b), "");
  ASSERT_EQ(send(b), "");  // the same deletions again, all known
  edit([&](Transaction& txn) { text.remove_range(txn, 1, 2); });  // b and f: both sides of the known range
  ASSERT_EQ(send(b), "");
  edit([&](Transaction& txn) {
    map.set(txn, "k", Any::string("one"));
    map.set(txn, "k", Any::string("two"));
  });
  ASSERT_EQ(send(b), "");
  EXPECT_EQ(b.get_or_create_text("t").to_string(), "aghijklmnop");

  // A deletion of a struct b does not have yet waits, then applies.
  const StateVector before = a.state_vector();
  edit([&](Transaction& txn) { text.insert(txn, 0, "XYZ"); });
  const std::string inserted = encode_state_as_update(a, before);
  edit([&](Transaction& txn) { text.remove_range(txn, 0, 2); });
  const std::string deleted = encode_state_as_update(a, a.state_vector());  // no structs, every deletion
  ASSERT_EQ(apply_filtered(b, known, deleted), "");
  EXPECT_TRUE(b.has_pending());
  ASSERT_EQ(apply_filtered(b, known, inserted), "");
  ASSERT_EQ(apply_filtered(b, known, deleted), "");
  EXPECT_FALSE(b.has_pending());
  // Never more than b has deleted.
  EXPECT_TRUE(without(known.known(), b.delete_set()).empty());
  EXPECT_FALSE(known.known().empty());

  Doc fresh(3);
  ASSERT_EQ(apply_update_bytes(fresh, encode_state_as_update(a)), "");
  EXPECT_EQ(b.get_or_create_text("t").to_string(), "Zaghijklmnop");
  EXPECT_EQ(b.get_or_create_text("t").to_string(), a.get_or_create_text("t").to_string());
  EXPECT_EQ(encode_state_as_update(b), encode_state_as_update(fresh));
  EXPECT_EQ(b.delete_set(), a.delete_set());
}

}  // namespace
}  // namespace vmq::crdt

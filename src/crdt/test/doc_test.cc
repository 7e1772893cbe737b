// Documents, transactions, observers and the shared types.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

std::string share(Doc& from, Doc& to, std::string origin = {}) {
  return apply_update_bytes(to, encode_state_as_update(from, to.state_vector()), std::move(origin));
}

TEST(Doc, RootsByNameLookupWithoutCreatingAndUntypedArrivals) {
  Doc a(1);
  EXPECT_EQ(a.find_root("m"), nullptr);
  {
    auto txn = a.transact();
    a.get_or_create_map("m").set(*txn, "k", Any::string("v"));
  }
  EXPECT_NE(a.find_root("m"), nullptr);
  EXPECT_EQ(a.find_root("other"), nullptr);
  Doc b(2);
  ASSERT_EQ(share(a, b), "");
  Branch* root = b.find_root("m");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ref, TypeRef::Undefined);  // untyped until typed access
  EXPECT_EQ(b.get_or_create_map("m").get("k")->any, Any::string("v"));
  EXPECT_EQ(root->ref, TypeRef::Map);
  EXPECT_FALSE(b.get_or_create_text("m").valid());  // already a map
}

TEST(Doc, SecondWriteTransactionAndObserverRegistrationAreRefused) {
  Doc doc(1);
  auto txn = doc.transact("a");
  std::string error;
  EXPECT_EQ(doc.transact("b", &error), nullptr);
  EXPECT_EQ(error, "Failed to acquire read-write transaction. Drop other transactions and retry.");
  error.clear();
  EXPECT_EQ(doc.observe_after_transaction([](const TransactionEvent&) {}, &error), 0u);
  EXPECT_EQ(error, kTransactionBusy);
  txn->commit();
  EXPECT_NE(doc.transact("b"), nullptr);
}

TEST(Doc, ObserversSeeOriginDeleteSetAndStateVectors) {
  Doc doc(3);
  TextRef t = doc.get_or_create_text("t");
  struct Seen {
    std::string origin;
    bool deleted;
    bool state_changed;
  };
  std::vector<Seen> seen;
  doc.observe_after_transaction([&](const TransactionEvent& e) {
    seen.push_back({e.transaction.origin(), !e.delete_set.empty(), e.before_state != e.after_state});
  });
  {
    auto txn = doc.transact(std::string("\0\x01", 2));
    t.insert(*txn, 0, "abc");
  }
  {
    auto txn = doc.transact("del");
    t.remove_range(*txn, 0, 1);
  }
  { auto txn = doc.transact("noop"); }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].origin, std::string("\0\x01", 2));
  EXPECT_TRUE(seen[0].state_changed);
  EXPECT_FALSE(seen[0].deleted);
  EXPECT_TRUE(seen[1].deleted);
  EXPECT_FALSE(seen[1].state_changed);  // deleting adds no clock
  EXPECT_FALSE(seen[2].deleted || seen[2].state_changed);
}

TEST(Doc, ClientIdChangesOnlyToAFreshIdOutsideTransactions) {
  Doc doc(7);
  TextRef t = doc.get_or_create_text("t");
  {
    auto txn = doc.transact();
    t.insert(*txn, 0, "ab");
    EXPECT_FALSE(doc.set_client_id(8));  // mid-transaction
  }
  EXPECT_FALSE(doc.set_client_id(7));  // its clocks are taken
  ASSERT_TRUE(doc.set_client_id(8));
  EXPECT_EQ(doc.client_id(), 8u);
  {
    auto txn = doc.transact();
    t.insert(*txn, 2, "c");
  }
  EXPECT_EQ(t.to_string(), "abc");
  EXPECT_EQ(doc.state_vector(), (StateVector{{7, 2}, {8, 1}}));
  EXPECT_FALSE(doc.set_client_id(8));
  // Items of an id still waiting as pending count as held.
  Doc other(9);
  {
    auto txn = other.transact();
    other.get_or_create_text("t").insert(*txn, 0, "x");
  }
  std::vector<std::string> updates;
  other.observe_updates([&](const std::string& u, const Transaction&) { updates.push_back(u); });
  {
    auto txn = other.transact();
    other.get_or_create_text("t").insert(*txn, 1, "y");
  }
  Doc late(1);
  ASSERT_EQ(apply_update_bytes(late, updates[0]), "");
  ASSERT_TRUE(late.has_pending());
  EXPECT_FALSE(late.set_client_id(9));
  EXPECT_TRUE(late.set_client_id(10));
}

TEST(Map, BytesReadInPlaceOnlyForLiveByteValues) {
  Doc doc(1);
  MapRef m = doc.get_or_create_map("m");
  {
    auto txn = doc.transact();
    m.set(*txn, "bytes", Any::bytes(std::string("\0\x01z", 3)));
    m.set(*txn, "text", Any::string("abc"));
    m.set_map(*txn, "shared");
    m.set(*txn, "gone", Any::bytes("x"));
    m.remove(*txn, "gone");
  }
  Doc peer(2);
  ASSERT_EQ(share(doc, peer), "");
  for (Doc* d : {&doc, &peer}) {
    MapRef map = d->get_or_create_map("m");
    const std::string* bytes = map.get_bytes("bytes");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, std::string("\0\x01z", 3));
    EXPECT_EQ(*bytes, map.get("bytes")->any.as_string());
    for (const char* key : {"text", "shared", "gone", "absent"}) {
      EXPECT_EQ(map.get_bytes(key), nullptr) << key;
      EXPECT_EQ(map.contains(key), map.get(key).has_value()) << key;
    }
    EXPECT_TRUE(map.contains("bytes"));
  }
}

// Deferred bytes are made on their first read, once, and encode as the
// same value set at once would; a peer receives plain bytes.
TEST(Map, DeferredBytesAreMadeOnFirstReadAndEncodeAsGivenOnes) {
  const std::string value("\0\x01package", 9);
  Doc given(1);
  Doc deferred(1);
  int made = 0;
  {
    auto txn = given.transact();
    MapRef m = given.get_or_create_map("m");
    m.set(*txn, "a", Any::number(1));
    m.set(*txn, "bytes", Any::bytes(value));
    m.set(*txn, "b", Any::string("after"));
  }
  {
    auto txn = deferred.transact();
    MapRef m = deferred.get_or_create_map("m");
    m.set(*txn, "a", Any::number(1));
    m.set_deferred_bytes(*txn, "bytes", [&] {
      ++made;
      return value;
    });
    m.set(*txn, "b", Any::string("after"));
  }
  MapRef m = deferred.get_or_create_map("m");
  EXPECT_TRUE(m.contains("bytes"));
  EXPECT_TRUE(m.holds_bytes("bytes"));
  EXPECT_FALSE(m.holds_bytes("a"));
  EXPECT_FALSE(m.holds_bytes("absent"));
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(encode_state_as_update(deferred), encode_state_as_update(given));
  EXPECT_EQ(made, 1);
  ASSERT_NE(m.get_bytes("bytes"), nullptr);
  EXPECT_EQ(*m.get_bytes("bytes"), value);
  EXPECT_EQ(m.get("bytes")->any, Any::bytes(value));
  EXPECT_EQ(made, 1);

  Doc untouched(1);
  int untouched_made = 0;
  {
    auto txn = untouched.transact();
    untouched.get_or_create_map("m").set_deferred_bytes(*txn, "bytes", [&] {
      ++untouched_made;
      return value;
    });
  }
  EXPECT_EQ(*untouched.get_or_create_map("m").get_bytes("bytes"), value);
  EXPECT_EQ(untouched_made, 1);
  Doc peer(2);
  ASSERT_EQ(share(deferred, peer), "");
  EXPECT_EQ(*peer.get_or_create_map("m").get_bytes("bytes"), value);
}

// A deferred value is made on its first read, once; until then the map
// knows the key and its length, and the document encodes, copies and reaches
// peers as one given the value at once.
TEST(Map, DeferredValueIsMadeOnFirstReadAndEncodesAsAGivenOne) {
  const Any value = Any::string("e3b0c44298fc1c149afbf4c8996fb924");
  auto write = [&](Doc& doc, int* made) {
    auto txn = doc.transact();
    MapRef m = doc.get_or_create_map("m");
    m.set(*txn, "a", Any::number(1));
    if (made) {
      m.set_deferred(*txn, "value", [&value, made] {
        ++*made;
        return value;
      });
    } else {
      m.set(*txn, "value", value);
    }
    m.set(*txn, "b", Any::string("after"));
  };
  Doc given(1);
  write(given, nullptr);
  const std::string expected = encode_state_as_update(given);

  // Each way of first reading it makes it once.
  using Read = std::function<void(Doc&)>;
  const std::pair<const char*, Read> reads[] = {
      {"encode", [](Doc& d) { encode_state_as_update(d); }},
      {"get", [&](Doc& d) { EXPECT_EQ(d.get_or_create_map("m").get("value")->any, value); }},
      {"get_any", [&](Doc& d) { EXPECT_EQ(*d.get_or_create_map("m").get_any("value"), value); }},
      {"copy", [&](Doc& d) { EXPECT_EQ(encode_state_as_update(*d.copy_as(3, "copy")), expected); }},
  };
  for (const auto& [name, read] : reads) {
    Doc deferred(1);
    int made = 0;
    write(deferred, &made);
    MapRef m = deferred.get_or_create_map("m");
    EXPECT_TRUE(m.contains("value")) << name;
    EXPECT_EQ(m.size(), 3u) << name;
    EXPECT_EQ(deferred.state_vector(), given.state_vector()) << name;
    EXPECT_EQ(made, 0) << name;
    read(deferred);
    EXPECT_EQ(made, 1) << name;
    EXPECT_EQ(encode_state_as_update(deferred), expected) << name;
    EXPECT_EQ(m.get("value")->any, value) << name;
    EXPECT_EQ(made, 1) << name;
    Doc peer(2);
    ASSERT_EQ(share(deferred, peer), "") << name;
    EXPECT_EQ(*peer.get_or_create_map("m").get_any("value"), value) << name;
  }

  // Replaced before it was read, it is collected unmade.
  Doc replaced(1);
  int made = 0;
  write(replaced, &made);
  {
    auto txn = replaced.transact();
    replaced.get_or_create_map("m").set(*txn, "value", Any::number(2));
  }
  EXPECT_EQ(replaced.get_or_create_map("m").get("value")->any, Any::number(2));
  encode_state_as_update(replaced);
  EXPECT_EQ(made, 0);
}

Attrs bold(bool on) { return {{"bold", Any::boolean(on)}}; }

TEST(Text, InheritExplicitAndRemovedFormatting) {
  Doc doc(1);
  TextRef t = doc.get_or_create_text("t");
  auto txn = doc.transact();
  t.insert(*txn, 0, "ab", bold(true));
  t.insert(*txn, 2, "c");       // inherits bold
  t.insert(*txn, 3, "d", {});   // explicitly plain
  t.insert(*txn, 1, "😀", {{"bold", Any::boolean(true)}, {"size", Any::number(12)}});
  EXPECT_EQ(t.length(), 6u);    // the emoji counts two UTF-16 units
  t.format(*txn, 0, 1, {{"bold", Any::null()}});
  t.insert_embed(*txn, 6, Any::object({{"img", Any::string("x")}}), nullptr);
  const Attrs empty;
  MapRef mark = t.insert_embed_map(*txn, t.length(), &empty);
  mark.set(*txn, "_kind", Any::string("pilcrow"));
  txn->commit();
  const auto delta = t.delta();
  ASSERT_EQ(delta.size(), 6u);
  EXPECT_EQ(delta[0].text, "a");
  EXPECT_TRUE(delta[0].attributes.empty());
  EXPECT_EQ(delta[1].text, "😀");
  EXPECT_EQ(delta[1].attributes, (Attrs{{"bold", Any::boolean(true)}, {"size", Any::number(12)}}));
  EXPECT_EQ(delta[2].text, "bc");  // inherited bold merges with its neighbour
  EXPECT_EQ(delta[2].attributes, bold(true));
  EXPECT_EQ(delta[3].text, "d");
  EXPECT_TRUE(delta[3].attributes.empty());
  EXPECT_EQ(delta[4].kind, DeltaChunk::Kind::Embed);
  EXPECT_EQ(delta[5].kind, DeltaChunk::Kind::Shared);
  EXPECT_EQ(MapRef(&doc, delta[5].shared).get("_kind")->any, Any::string("pilcrow"));
  EXPECT_EQ(t.to_string(), "a😀bcd");
}

TEST(Text, EqualFormatChunksMergeAfterFormatting) {
  Doc doc(1);
  TextRef t = doc.get_or_create_text("t");
  auto txn = doc.transact();
  t.insert(*txn, 0, "one", bold(true));
  t.insert(*txn, 3, "two", bold(false));
  t.format(*txn, 3, 3, bold(true));
  ASSERT_EQ(t.delta().size(), 1u);
  EXPECT_EQ(t.delta()[0].text, "onetwo");
}

TEST(Doc, ValuesRoundTripThroughUpdates) {
  Doc a(1);
  {
    auto txn = a.transact();
    MapRef m = a.get_or_create_map("m");
    m.set(*txn, "big", Any::integer((int64_t{1} << 62) + 1));
    m.set(*txn, "neg", Any::integer(-5));
    m.set(*txn, "f", Any::number(0.1));
    m.set(*txn, "whole", Any::number(3));
    m.set(*txn, "negzero", Any::number(-0.0));
    m.set(*txn, "bytes", Any::bytes(std::string("\0\xff", 2)));
    m.set(*txn, "undef", Any::undefined());
    m.set(*txn, "nested", Any::object({{"a", Any::array({Any::null(), Any::boolean(false)})}}));
    ArrayRef arr = m.set_array(*txn, "arr");
    arr.insert(*txn, 0, {Any::string("x"), Any::bytes("b"), Any::number(2)});
    arr.insert_text(*txn, 1).insert(*txn, 0, "inner");
    m.set(*txn, "gone", Any::string("x"));
    m.remove(*txn, "gone");
  }
  Doc b(2);
  ASSERT_EQ(share(a, b), "");
  EXPECT_EQ(b.get_or_create_map("m").to_any(), a.get_or_create_map("m").to_any());
  MapRef m = b.get_or_create_map("m");
  EXPECT_EQ(m.get("big")->any, Any::integer((int64_t{1} << 62) + 1));
  EXPECT_TRUE(std::signbit(m.get("negzero")->any.as_number()));
  EXPECT_FALSE(m.contains("gone"));
  EXPECT_EQ(ArrayRef(&b, m.get("arr")->branch).length(), 4u);
  // Same operations, same bytes.
  EXPECT_EQ(encode_state_as_update(a), encode_state_as_update(a));
}

TEST(Doc, OutOfOrderUpdatesWaitAsPending) {
  Doc a(1);
  std::vector<std::string> updates;
  a.observe_updates([&](const std::string& u, const Transaction&) { updates.push_back(u); });
  TextRef t = a.get_or_create_text("t");
  for (const char* s : {"a", "b", "c"}) {
    auto txn = a.transact();
    t.insert(*txn, t.length(), s);
  }
  {
    auto txn = a.transact();
    t.remove_range(*txn, 0, 1);
  }
  ASSERT_EQ(updates.size(), 4u);
  Doc b(2);
  EXPECT_EQ(apply_update_bytes(b, updates[3]), "");  // deletion first: pending
  EXPECT_EQ(apply_update_bytes(b, updates[2]), "");
  EXPECT_TRUE(b.has_pending());
  EXPECT_EQ(b.get_or_create_text("t").to_string(), "");
  EXPECT_EQ(apply_update_bytes(b, updates[1]), "");
  EXPECT_EQ(apply_update_bytes(b, updates[1]), "");  // duplicate
  EXPECT_EQ(apply_update_bytes(b, updates[0]), "");
  EXPECT_FALSE(b.has_pending());
  EXPECT_EQ(b.get_or_create_text("t").to_string(), "bc");
  EXPECT_EQ(b.state_vector(), a.state_vector());
}

TEST(Doc, DiffHoldsOnlyWhatThePeerLacks) {
  Doc a(1);
  TextRef t = a.get_or_create_text("t");
  {
    auto txn = a.transact();
    t.insert(*txn, 0, std::string(500, 'x'));
  }
  Doc b(2);
  ASSERT_EQ(share(a, b), "");
  {
    auto txn = a.transact();
    t.insert(*txn, 250, "NEW");
  }
  const std::string diff = encode_state_as_update(a, b.state_vector());
  EXPECT_LT(diff.size(), 40u);
  Doc fresh(3);
  ASSERT_EQ(apply_update_bytes(fresh, diff), "");
  EXPECT_TRUE(fresh.has_pending());
  ASSERT_EQ(apply_update_bytes(b, diff), "");
  EXPECT_EQ(b.get_or_create_text("t").to_string(), t.to_string());
  EXPECT_EQ(encode_state_as_update(a, a.state_vector()), std::string("\0\0", 2));
}

TEST(Doc, ConcurrentMapWritesResolveTheSameEverywhere) {
  Doc a(1), b(2);
  for (Doc* d : {&a, &b}) {
    auto txn = d->transact();
    d->get_or_create_map("m").set(*txn, "k", Any::number(static_cast<double>(d->client_id())));
  }
  ASSERT_EQ(share(a, b), "");
  ASSERT_EQ(share(b, a), "");
  EXPECT_EQ(a.get_or_create_map("m").get("k")->any, b.get_or_create_map("m").get("k")->any);
  EXPECT_EQ(encode_state_as_update(a), encode_state_as_update(b));
}

TEST(Doc, DeletedNestedTypeIsCollected) {
  Doc a(1);
  {
    auto txn = a.transact();
    MapRef inner = a.get_or_create_map("m").set_map(*txn, "inner");
    for (int i = 0; i < 20; ++i) inner.set(*txn, "k" + std::to_string(i), Any::string(std::string(50, 'v')));
  }
  const size_t before = encode_state_as_update(a).size();
  {
    auto txn = a.transact();
    a.get_or_create_map("m").remove(*txn, "inner");
  }
  EXPECT_LT(encode_state_as_update(a).size(), before / 4);
  Doc b(2);
  ASSERT_EQ(share(a, b), "");
  EXPECT_EQ(b.get_or_create_map("m").size(), 0u);
}

}  // namespace
}  // namespace vmq::crdt

namespace vmq::crdt {
namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Deleting a type whose child was deleted before collects the child too; it
// then merges with its collected neighbours into one GC block, byte for byte
// as the reference peer encodes it (one step per transaction). The child sits
// under a key in one case and in a list in the other.
TEST(Doc, ChildDeletedBeforeItsTypeMergesWhenTheTypeGoes) {
  {
    Doc doc(5);
    MapRef root = doc.get_or_create_map("map");
    MapRef p;
    TextRef t;
    { auto txn = doc.transact(); p = root.set_map(*txn, "p"); }
    { auto txn = doc.transact(); t = p.set_text(*txn, "t"); }
    { auto txn = doc.transact(); t.insert(*txn, 0, "xyz"); }
    { auto txn = doc.transact(); p.remove(*txn, "t"); }
    { auto txn = doc.transact(); root.remove(*txn, "p"); }
    EXPECT_EQ(hex(encode_state_as_update(doc)), "010205002101036d617001700100040105010005");
  }
  {
    Doc doc(5);
    ArrayRef root = doc.get_or_create_array("a");
    ArrayRef p;
    TextRef t;
    { auto txn = doc.transact(); p = root.insert_array(*txn, 0); }
    { auto txn = doc.transact(); t = p.insert_text(*txn, 0); }
    { auto txn = doc.transact(); t.insert(*txn, 0, "xyz"); }
    { auto txn = doc.transact(); p.remove_range(*txn, 0, 1); }
    { auto txn = doc.transact(); root.remove_range(*txn, 0, 1); }
    EXPECT_EQ(hex(encode_state_as_update(doc)), "01020500010101610100040105010005");
  }
}

// An insert at the index of a search marker whose item follows a deleted one
// goes before the marker's item, where the reference peer puts it.
TEST(Array, InsertAtAMarkerAfterADeletedItem) {
  Doc d1(1), d2(2);
  {
    auto txn = d1.transact();
    d1.get_or_create_array("a").insert(*txn, 0, {Any::string("a"), Any::string("b")});
  }
  ASSERT_EQ(apply_update_bytes(d2, encode_state_as_update(d1)), "");
  {
    auto txn = d2.transact();
    d2.get_or_create_array("a").insert(*txn, 2, {Any::string("c")});
  }
  ASSERT_EQ(apply_update_bytes(d1, encode_state_as_update(d2, d1.state_vector())), "");
  ArrayRef a = d1.get_or_create_array("a");
  { auto txn = d1.transact(); a.remove_range(*txn, 1, 1); }
  { auto txn = d1.transact(); a.insert(*txn, 2, {Any::string("Y")}); }  // leaves a marker on "c"
  { auto txn = d1.transact(); a.insert(*txn, 1, {Any::string("X")}); }
  std::vector<std::string> values;
  for (const Value& v : a.values()) values.push_back(v.any.as_string());
  EXPECT_EQ(values, (std::vector<std::string>{"a", "X", "c", "Y"}));
  EXPECT_EQ(hex(encode_state_as_update(d1)),
            "020102008801010177016304010008010161017701618101000188020001770159c801000101017701580101010101");
}

TEST(Doc, SixtyFourBitClientIdsRoundTrip) {
  const uint64_t fork_client = 42 | 0xFFE0000000000000ull;
  Doc fork(fork_client);
  {
    auto txn = fork.transact();
    fork.get_or_create_text("t").insert(*txn, 0, "fork");
  }
  Doc live(42);
  ASSERT_EQ(apply_update_bytes(live, encode_state_as_update(fork)), "");
  EXPECT_EQ(live.get_or_create_text("t").to_string(), "fork");
  EXPECT_EQ(live.state_vector().at(fork_client), 4u);
}

}  // namespace
}  // namespace vmq::crdt

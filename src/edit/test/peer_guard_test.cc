/*
 * Exercises check_peer_update, which takes a local document and a decoded update and returns an
 * error to refuse the update or nothing to accept it. Each test fills a document from bootstrap
 * bytes, or leaves it empty, then offers it an update made from another bootstrap or from a peer's
 * whole encoded state. Refusals are told apart by text: kForeignBootstrap when the bootstrap items
 * don't fit, kForeignFingerprint when the root meta fingerprint would end up different.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"
#include "edit/update/hydrate.h"
#include "edit/update/peer_guard.h"

namespace vmq::edit {
namespace {

// A scratch document as bootstrap makes one, with `keys` meta entries.
std::string bootstrap_like(int keys, const std::string& fingerprint) {
  // Every call writes under this one client id, so bootstraps with different content still claim
  // the same item ids.
  crdt::Doc scratch(kBootstrapClientId);
  auto txn = scratch.transact("pptx:bootstrap");
  auto meta = scratch.get_or_create_map(kMetaRoot);
  meta.set(*txn, "fingerprint", crdt::Any::string(fingerprint));
  // The fingerprint was written first, so keys = 3 gives four entries: fingerprint, k0, k1 and k2.
  for (int i = 0; i < keys; ++i) meta.set(*txn, "k" + std::to_string(i), crdt::Any::number(i));
  txn->commit();
  return crdt::encode_state_as_update(scratch);
}

crdt::DecodedUpdate decoded(const std::string& bytes) {
  // std::get throws if decoding gave the other alternative, so malformed bytes fail the test here.
  return std::get<crdt::DecodedUpdate>(decode_update(bytes));
}

TEST(PeerGuard, SameBootstrapAndOwnEditsPass) {
  const std::string base = bootstrap_like(3, "aa");
  crdt::Doc mine(1), peer(2);
  ASSERT_FALSE(hydrate_document(mine, base).has_value());
  ASSERT_FALSE(hydrate_document(peer, base).has_value());
  {
    // The inner block destroys the transaction before the peer's state is encoded.
    auto txn = peer.transact("pptx:remote");
    auto meta = peer.get_or_create_map(kMetaRoot);
    meta.set(*txn, "k0", crdt::Any::number(99));  // replaces, so deletes a bootstrap item
  }
  EXPECT_FALSE(check_peer_update(mine, decoded(crdt::encode_state_as_update(peer))).has_value());
}

TEST(PeerGuard, ForeignBootstrapIsRefused) {
  crdt::Doc mine(1);
  ASSERT_FALSE(hydrate_document(mine, bootstrap_like(3, "aa")).has_value());
  // Five keys against three: the update carries two more bootstrap items than the local document
  // holds.
  auto status = check_peer_update(mine, decoded(bootstrap_like(5, "bb")));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->kind, EditErrorKind::CrdtUpdate);
  EXPECT_EQ(status->text, kForeignBootstrap);
  // With no bootstrap at all, even the smallest one, a lone fingerprint, is refused.
  crdt::Doc empty(1);
  EXPECT_TRUE(check_peer_update(empty, decoded(bootstrap_like(0, "aa"))).has_value());
}


// Gives the refusal text, or nullopt when the peer's full state is accepted.
std::optional<std::string> refusal(const crdt::Doc& mine, const crdt::Doc& peer) {
  auto status = check_peer_update(mine, decoded(crdt::encode_state_as_update(peer)));
  if (!status) return std::nullopt;
  // EXPECT, because ASSERT macros need a function that returns void.
  EXPECT_EQ(status->kind, EditErrorKind::CrdtUpdate);
  return status->text;
}

TEST(PeerGuard, FingerprintWrites) {
  const std::string base = bootstrap_like(3, "aa");
  const struct {
    const char* name;
    std::function<void(crdt::Doc&, crdt::Transaction&)> edit;
    bool refused;
  } cases[] = {
      {"same value again", [](crdt::Doc& d, crdt::Transaction& t) {
         d.get_or_create_map(kMetaRoot).set(t, "fingerprint", crdt::Any::string("aa"));
       }, false},
      {"another value", [](crdt::Doc& d, crdt::Transaction& t) {
         d.get_or_create_map(kMetaRoot).set(t, "fingerprint", crdt::Any::string("bb"));
       }, true},
      {"not a string", [](crdt::Doc& d, crdt::Transaction& t) {
         d.get_or_create_map(kMetaRoot).set(t, "fingerprint", crdt::Any::number(1));
       }, true},
      {"deleted", [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kMetaRoot).remove(t, "fingerprint"); },
       true},
      {"replaced within the update, ending on ours", [](crdt::Doc& d, crdt::Transaction& t) {
         auto meta = d.get_or_create_map(kMetaRoot);
         // The value passes through "bb" but ends on "aa", so only the final value counts.
         meta.set(t, "fingerprint", crdt::Any::string("bb"));
         meta.set(t, "fingerprint", crdt::Any::string("aa"));
       }, false},
      {"other meta keys", [](crdt::Doc& d, crdt::Transaction& t) {
         d.get_or_create_map(kMetaRoot).set(t, "commentFlavor", crdt::Any::string("modern"));
       }, false},
      {"a nested map's fingerprint key", [](crdt::Doc& d, crdt::Transaction& t) {
         // Same key name under a slide's map, which the check must not confuse with the root meta
         // entry.
         d.get_or_create_map(kSlidesRoot).set_map(t, "slide:0:256").set(t, "fingerprint", crdt::Any::string("bb"));
       }, false},
  };
  for (const auto& c : cases) {
    // Fresh documents for each case keep one edit from leaking into the next.
    crdt::Doc mine(1), peer(2);
    ASSERT_FALSE(hydrate_document(mine, base).has_value());
    ASSERT_FALSE(hydrate_document(peer, base).has_value());
    {
      auto txn = peer.transact("pptx:remote");
      c.edit(peer, *txn);
    }
    const auto text = refusal(mine, peer);
    EXPECT_EQ(text.has_value(), c.refused) << c.name << ": " << text.value_or("");
    if (text) {
      EXPECT_EQ(*text, kForeignFingerprint) << c.name;
    }
  }
}

TEST(PeerGuard, DeckFromOtherBytesWithEqualItemCount) {
  crdt::Doc mine(1);
  ASSERT_FALSE(hydrate_document(mine, bootstrap_like(3, "aa")).has_value());
  // Both sides hold four bootstrap entries, so counting can't tell them apart and the fingerprint
  // has to.
  auto status = check_peer_update(mine, decoded(bootstrap_like(3, "bb")));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->text, kForeignFingerprint);
}

TEST(PeerGuard, ForeignPeerWritingAFreshFingerprint) {
  crdt::Doc mine(1);
  ASSERT_FALSE(hydrate_document(mine, bootstrap_like(1, "aa")).has_value());
  crdt::Doc stranger(77);  // never saw our bootstrap
  {
    auto txn = stranger.transact();
    stranger.get_or_create_map(kMetaRoot).set(*txn, "fingerprint", crdt::Any::string("cc"));
  }
  EXPECT_EQ(refusal(mine, stranger), std::string(kForeignFingerprint));
  // A document that has no fingerprint has nothing to protect.
  crdt::Doc bare(1);
  // The explicit length keeps both zero bytes; the literal alone would make an empty string.
  ASSERT_FALSE(hydrate_document(bare, std::string("\0\0", 2)).has_value());
  EXPECT_FALSE(refusal(bare, stranger).has_value());
}

}  // namespace
}  // namespace vmq::edit

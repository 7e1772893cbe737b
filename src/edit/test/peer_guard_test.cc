#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"
#include "edit/update/hydrate.h"
#include "edit/update/peer_guard.h"

namespace vmq::edit {
namespace {

// A scratch document as bootstrap makes one, with `keys` meta entries.
std::string bootstrap_like(int keys, const std::string& fingerprint) {
  crdt::Doc scratch(kBootstrapClientId);
  auto txn = scratch.transact("pptx:bootstrap");
  auto meta = scratch.get_or_create_map(kMetaRoot);
  meta.set(*txn, "fingerprint", crdt::Any::string(fingerprint));
  for (int i = 0; i < keys; ++i) meta.set(*txn, "k" + std::to_string(i), crdt::Any::number(i));
  txn->commit();
  return crdt::encode_state_as_update(scratch);
}

crdt::DecodedUpdate decoded(const std::string& bytes) {
  return std::get<crdt::DecodedUpdate>(decode_update(bytes));
}

TEST(PeerGuard, SameBootstrapAndOwnEditsPass) {
  const std::string base = bootstrap_like(3, "aa");
  crdt::Doc mine(1), peer(2);
  ASSERT_FALSE(hydrate_document(mine, base).has_value());
  ASSERT_FALSE(hydrate_document(peer, base).has_value());
  {
    auto txn = peer.transact("pptx:remote");
    auto meta = peer.get_or_create_map(kMetaRoot);
    meta.set(*txn, "k0", crdt::Any::number(99));  // replaces, so deletes a bootstrap item
  }
  EXPECT_FALSE(check_peer_update(mine, decoded(crdt::encode_state_as_update(peer))).has_value());
}

TEST(PeerGuard, ForeignBootstrapIsRefused) {
  crdt::Doc mine(1);
  ASSERT_FALSE(hydrate_document(mine, bootstrap_like(3, "aa")).has_value());
  auto status = check_peer_update(mine, decoded(bootstrap_like(5, "bb")));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->kind, EditErrorKind::CrdtUpdate);
  EXPECT_EQ(status->text, kForeignBootstrap);
  crdt::Doc empty(1);
  EXPECT_TRUE(check_peer_update(empty, decoded(bootstrap_like(0, "aa"))).has_value());
}

}  // namespace
}  // namespace vmq::edit

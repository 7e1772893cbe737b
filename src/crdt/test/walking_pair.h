// Two replicas with the same client id driven through the same operations:
// one with the text position cache and the trailing-run index (as documents
// run), one walking every text from its start. Tests compare their updates
// byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crdt/crdt.h"

namespace vmq::crdt::testing {

struct WalkingPair {
  explicit WalkingPair(std::string text_name) : text(std::move(text_name)) {
    walking.set_text_position_cache(false);
    remembering.observe_updates(
        [this](const std::string& u, const Transaction&) { remembering_updates.push_back(u); });
    walking.observe_updates([this](const std::string& u, const Transaction&) { walking_updates.push_back(u); });
  }

  // Runs `write(doc, txn, text)` once in each replica, each in one transaction.
  template <class Write>
  void both(Write write) {
    for (Doc* doc : {&remembering, &walking}) {
      auto txn = doc->transact();
      write(*doc, *txn, doc->get_or_create_text(text));
    }
  }

  void expect_same(const std::string& where) {
    ASSERT_EQ(remembering_updates.size(), walking_updates.size()) << where;
    for (size_t i = 0; i < remembering_updates.size(); ++i)
      ASSERT_TRUE(remembering_updates[i] == walking_updates[i]) << where << ": update " << i << " differs";
    ASSERT_TRUE(encode_state_as_update(remembering) == encode_state_as_update(walking)) << where;
  }

  std::string text;
  Doc remembering{7};
  Doc walking{7};
  std::vector<std::string> remembering_updates;
  std::vector<std::string> walking_updates;
};

}  // namespace vmq::crdt::testing

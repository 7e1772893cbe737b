// Sessions for the edit tests: a deck document hydrated from a package's
// bootstrap update, with a test clock for the undo history and a record of
// the origin of every committed transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/edit_session.h"
#include "edit/session/open_session.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/bootstrap_fixture.h"
#include "edit/update/hydrate.h"

namespace vmq::edit::testing {

struct EditFixture {
  uint64_t wall_ms = 10'000'000;
  SessionPtr session;
  std::vector<std::string> origins;  // of every committed transaction, in order
  ObserverSubscription watching;

  explicit EditFixture(pptx::PptxPackage package = small_package(), uint64_t client_id = 1,
                       uint64_t object_counter = 0) {
    auto update = bootstrap_update(package, kFingerprint);
    EXPECT_TRUE(update.ok());
    auto doc = std::make_shared<crdt::Doc>(client_id);
    EXPECT_FALSE(hydrate_document(*doc, *update).has_value());
    auto shared = std::make_shared<const pptx::PptxPackage>(std::move(package));
    auto assembled =
        assemble_session(doc, client_id, object_counter, shared, 42, [this] { return wall_ms; });
    EXPECT_TRUE(assembled.ok());
    session = std::move(*assembled);
    const uint64_t id = doc->observe_after_transaction(
        [this](const crdt::TransactionEvent& event) { origins.push_back(event.transaction.origin()); });
    watching = ObserverSubscription(doc, id);
  }

  EditSession& s() { return *session; }
  crdt::Doc& doc() { return session->doc(); }

  size_t undo_steps() {
    auto undo = session->borrow_undo();
    return (*undo)->undo_stack_len();
  }

  // Everything an edit may change, to compare before and after a refusal.
  struct State {
    uint64_t version;
    crdt::StateVector vector;
    size_t undo_steps;
    DeckSnapshot snapshot;
    std::string snapshot_error;  // a snapshot that fails compares by its error
    bool operator==(const State&) const = default;
  };
  State state() {
    auto snapshot = snapshot_deck(*session);
    return State{session->version(), doc().state_vector(), undo_steps(),
                 snapshot.ok() ? *snapshot : DeckSnapshot{},
                 snapshot.ok() ? std::string() : fmt_edit_error(snapshot.error())};
  }
};

inline std::string error_text(const EditStatus& status) { return status ? fmt_edit_error(*status) : "ok"; }
template <typename T>
std::string error_text(const EditResult<T>& result) {
  return result.ok() ? "ok" : fmt_edit_error(result.error());
}

}  // namespace vmq::edit::testing

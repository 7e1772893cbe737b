/*
 * Checks a session assembled around a CRDT document that was hydrated beforehand, with an empty
 * package behind it: what assembly refuses, how edits are tagged and counted, and how the cached
 * full update, the undo history and the id helpers respond. Edits open a transaction through
 * begin_origin_transaction and commit when it is destroyed, so the tests close its scope before
 * they read the version, the cache or the history. The document allows one open transaction at a
 * time, and several tests rely on the refusal that follows from a second. Undo timing runs on a
 * clock the test moves by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/edit_session.h"
#include "edit/session/session_id.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

std::shared_ptr<crdt::Doc> hydrated_doc(uint64_t client) {
  auto doc = std::make_shared<crdt::Doc>(client);
  // The length is passed explicitly because a string built from this literal alone would stop at
  // the first NUL and be empty. Assembly succeeds on the result, so hydrating leaves all six roots
  // in place.
  EXPECT_FALSE(hydrate_document(*doc, std::string("\0\0", 2)).has_value());
  return doc;
}

SharedPackage empty_package() { return std::make_shared<const pptx::PptxPackage>(); }

// Object numbers start at 0 and the session id is 7. A refusal is recorded with EXPECT, as ASSERT
// cannot be used in a function that returns a value; callers get null and must check it.
SessionPtr assembled(uint64_t client, UndoClock::BaseClock clock = system_clock_millis) {
  auto session = assemble_session(hydrated_doc(client), client, 0, empty_package(), 7, std::move(clock));
  EXPECT_TRUE(session.ok()) << (session.ok() ? "" : fmt_edit_error(session.error()));
  return session.ok() ? std::move(*session) : nullptr;
}

// The transaction commits when the helper returns, so callers may read the version or undo right
// after it. A failing ASSERT leaves this helper but not the calling test.
void set_meta(EditSession& session, OriginKind kind, const std::string& key, double value) {
  auto txn = begin_origin_transaction(session, kind);
  ASSERT_TRUE(txn.ok());
  session.doc().get_or_create_map(kMetaRoot).set(**txn, key, crdt::Any::number(value));
}

TEST(AssembleSession, NamesTheFirstMissingRoot) {
  const std::vector<std::string_view> order = {kSlideOrderRoot, kSlidesRoot, kShapesRoot,
                                               kStoriesRoot,    kCommentsRoot, kMetaRoot};
  const char* expected[] = {"missing slide order", "missing slides map",    "missing shapes map",
                            "missing stories map", "missing comments map", "missing meta map"};
  for (size_t missing = 0; missing < order.size(); ++missing) {
    auto doc = std::make_shared<crdt::Doc>(3);
    {
      // The enclosing block ends this transaction before assembly, which would otherwise be
      // refused as busy rather than for the missing root.
      auto txn = doc->transact();
      for (size_t i = 0; i < order.size(); ++i) {
        if (i == missing) continue;
        if (i == 0) {
          // Slide order is the one root that is an array; the other five are maps.
          doc->get_or_create_array(order[i]);
        } else {
          doc->get_or_create_map(order[i]);
        }
      }
    }
    auto session = assemble_session(doc, 3, 0, empty_package(), 1);
    ASSERT_FALSE(session.ok()) << order[missing];
    EXPECT_EQ(fmt_edit_error(session.error()), std::string("invalid deck state: ") + expected[missing]);
  }
}

TEST(AssembleSession, ClientIdRange) {
  const struct {
    uint64_t id;
    bool ok;
  } cases[] = {{0, false}, {1, true}, {kMaxSessionClientId, true}, {kBootstrapClientId, false}, {~0ULL, false}};
  for (const auto& c : cases) {
    // The document keeps client id 5 throughout, so the outcome depends on the id passed to
    // assembly. Zero and the bootstrap id are refused, the latter because bootstrap items are
    // written under it.
    auto session = assemble_session(hydrated_doc(5), c.id, 0, empty_package(), 1);
    EXPECT_EQ(session.ok(), c.ok) << c.id;
    if (!c.ok) {
      EXPECT_EQ(fmt_edit_error(session.error()), "invalid client ID " + std::to_string(c.id));
    }
  }
}

TEST(AssembleSession, RefusedWhileATransactionIsOpen) {
  auto doc = hydrated_doc(4);
  // Held until the test ends; assembly must report the busy document as an error instead of
  // waiting for it.
  auto txn = doc->transact();
  auto session = assemble_session(doc, 4, 0, empty_package(), 1);
  ASSERT_FALSE(session.ok());
  EXPECT_EQ(session.error().kind, EditErrorKind::ObserverFailed);
  EXPECT_EQ(session.error().text, crdt::kTransactionBusy);
}

TEST(SessionVersion, CountsChangingTransactionsOnly) {
  auto session = assembled(9);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->version(), 0u);
  { auto txn = begin_origin_transaction(*session, OriginKind::Agent); }  // writes nothing
  EXPECT_EQ(session->version(), 0u);

  auto stories = session->doc().get_or_create_map(kStoriesRoot);
  {
    auto txn = begin_origin_transaction(*session, OriginKind::Local);
    stories.set_text(**txn, "story:x:0").insert(**txn, 0, "hello");
  }
  EXPECT_EQ(session->version(), 1u);
  // Deleting text leaves the state vector alone but still counts.
  const auto before = session->doc().state_vector();
  {
    auto txn = begin_origin_transaction(*session, OriginKind::Remote);
    auto text = crdt::TextRef(&session->doc(), stories.get("story:x:0")->branch);
    text.remove_range(**txn, 0, 2);
  }
  // State vectors track inserted items, so one taken before a deletion equals one taken after it.
  // That is why the version is a separate count: here it goes from 1 to 2 while the vector stays
  // put.
  EXPECT_EQ(session->doc().state_vector(), before);
  EXPECT_EQ(session->version(), 2u);
}

TEST(SessionOrigins, EachKindTagsItsTransaction) {
  // The mask keeps the id within the permitted session range.
  auto session = assembled(0x0102030405060708ULL & kMaxSessionClientId);
  ASSERT_TRUE(session);
  const struct {
    OriginKind kind;
    std::string origin;
  } cases[] = {{OriginKind::Local, session->local_origin()},
               {OriginKind::Agent, "pptx:agent"},
               {OriginKind::Remote, "pptx:remote"},
               {OriginKind::System, "pptx:system"}};
  for (const auto& c : cases) {
    // Destroyed at the end of each pass, which frees the document for the next origin.
    auto txn = begin_origin_transaction(*session, c.kind);
    ASSERT_TRUE(txn.ok());
    EXPECT_EQ((*txn)->origin(), c.origin);
  }
  EXPECT_EQ(session->local_origin(), local_origin(session->client_id()));
  auto open = begin_origin_transaction(*session, OriginKind::Local);
  // A different origin does not help: the document is busy as long as the first transaction is
  // open.
  auto second = begin_origin_transaction(*session, OriginKind::Agent);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().text, crdt::kTransactionBusy);
}

TEST(SessionFullUpdate, CachedPerVersion) {
  auto session = assembled(11);
  ASSERT_TRUE(session);
  auto first = cached_full_update(*session);
  auto again = cached_full_update(*session);
  // Compares pointers, not bytes: with no change in between, the same cached string is handed out
  // again.
  EXPECT_EQ(first.get(), again.get());
  set_meta(*session, OriginKind::Agent, "k", 1);
  auto changed = cached_full_update(*session);
  EXPECT_NE(changed.get(), first.get());
  EXPECT_NE(*changed, *first);
  EXPECT_EQ(*changed, crdt::encode_state_as_update(session->doc()));
}

TEST(SessionUndo, CaptureWindowAndBarrierWithAnInjectedClock) {
  // Steps: milliseconds before the edit, barrier first?, origin. Expected:
  // how many undo calls it takes to empty the history.
  struct Step {
    uint64_t advance;
    bool barrier;
    OriginKind kind;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    size_t undo_steps;
  } cases[] = {
      {"within 500 ms one step", {{0, false, OriginKind::Local}, {100, false, OriginKind::Local}}, 1},
      {"a barrier splits", {{0, false, OriginKind::Local}, {100, true, OriginKind::Local}}, 2},
      {"600 ms apart", {{0, false, OriginKind::Local}, {600, false, OriginKind::Local}}, 2},
      {"agent edits are not recorded", {{0, false, OriginKind::Local}, {100, false, OriginKind::Agent}}, 1},
      {"first edit right after opening", {{1, false, OriginKind::Local}}, 1},
  };
  for (const auto& c : cases) {
    // Declared before the session, and so destroyed after it, because the clock lambda holds a
    // reference to it.
    uint64_t wall = 1'000'000;
    auto session = assembled(21, [&wall] { return wall; });
    ASSERT_TRUE(session);
    int n = 0;
    for (const auto& step : c.steps) {
      // Advances add up: steps of 0 and 600 put the edits at 1,000,000 and 1,000,600, further
      // apart than the 500 ms window, so two undo steps result.
      wall += step.advance;
      if (step.barrier) {
        // Set before the edit, so the barrier separates it from the previous one even though 100
        // ms would have joined them.
        ASSERT_FALSE(apply_undo_barrier(*session).has_value());
      }
      set_meta(*session, step.kind, "k" + std::to_string(n), n);
      ++n;
    }
    size_t undone = 0;
    while (true) {
      auto step = undo_step(*session);
      ASSERT_TRUE(step.ok());
      // A successful result holding false means the history is empty; that ends the loop without
      // being counted.
      if (!*step) break;
      ++undone;
    }
    EXPECT_EQ(undone, c.undo_steps) << c.name;
  }
}

TEST(SessionUndo, UndoKeepsOtherOriginsAndRedoes) {
  uint64_t wall = 5'000;
  auto session = assembled(22, [&wall] { return wall; });
  ASSERT_TRUE(session);
  set_meta(*session, OriginKind::Local, "mine", 1);
  wall += 1000;
  set_meta(*session, OriginKind::System, "theirs", 2);
  auto meta = session->doc().get_or_create_map(kMetaRoot);
  // The System edit came later but is not in the history, so undo reaches past it to the Local
  // one.
  ASSERT_TRUE(*undo_step(*session));
  EXPECT_FALSE(meta.contains("mine"));
  EXPECT_TRUE(meta.contains("theirs"));
  ASSERT_TRUE(*redo_step(*session));
  EXPECT_TRUE(meta.contains("mine"));
}

TEST(SessionUndo, SecondBorrowIsRefused) {
  auto session = assembled(23);
  ASSERT_TRUE(session);
  auto held = session->borrow_undo();
  ASSERT_TRUE(held);
  // The barrier returns an optional error, so a value here means it was refused while the handle
  // is held.
  EXPECT_TRUE(apply_undo_barrier(*session).has_value());
  EXPECT_FALSE(undo_step(*session).ok());
}

TEST(SessionIds, MixingIsFixedAndSpreads) {
  EXPECT_EQ(mix_session_id(0, 1, 0), mix_session_id(0, 1, 0));
  EXPECT_NE(mix_session_id(0, 1, 0), mix_session_id(1, 1, 0));
  EXPECT_NE(mix_session_id(0, 1, 0), mix_session_id(0, 2, 0));
  EXPECT_NE(mix_session_id(0, 1, 0), mix_session_id(0, 1, 1));
  // Unlike the mixing function, this gives different results for equal arguments, so two sessions
  // of one client stay distinct.
  EXPECT_NE(next_session_id(1), next_session_id(1));
}

TEST(SessionIds, VersionToken) {
  auto doc = hydrated_doc(2);
  auto session = assemble_session(doc, 2, 0, empty_package(), 0xABCULL);
  ASSERT_TRUE(session.ok());
  // The session id is padded to 16 lower-case hex digits, then a dash and the version: 0xABC at
  // version 0.
  EXPECT_EQ(version_token(**session), "0000000000000abc-0");
}

TEST(SessionObjects, CounterStartsWhereAssemblyPutsIt) {
  auto session = assemble_session(hydrated_doc(2), 2, 40, empty_package(), 1);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ((*session)->take_object_number(), 40u);
  EXPECT_EQ((*session)->take_object_number(), 41u);
  // The counter is the next number to hand out: starting at 40, two takes return 40 and 41 and
  // leave 42.
  EXPECT_EQ((*session)->object_counter(), 42u);
}

TEST(InvalidParentError, Text) {
  EXPECT_EQ(fmt_edit_error(invalid_parent_error("<5#3>", "1")),
            "invalid vmq-crdt update: block parent <5#3> must be deleted or shared ref type. Type: 1");
}

}  // namespace
}  // namespace vmq::edit

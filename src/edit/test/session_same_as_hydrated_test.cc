// A session document is the bootstrap document itself, renamed to the
// session's client. It must be indistinguishable from a fresh document
// hydrated from the bootstrap update: same full-state update byte for byte,
// same state vector, same snapshot, and the same update for the same edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/fingerprint.h"
#include "edit/session/open_session.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/stories/story_reader.h"
#include "edit/test/corpus_decks.h"
#include "edit/update/hydrate.h"
#include "pptx/load/package_loader.h"
#include "pptx/testing/sample_package.h"

namespace vmq::edit {
namespace {

constexpr uint64_t kClient = 42;

// The update of one local edit: a word typed at the start of the first
// story and a meta key written.
std::string edit_update(crdt::Doc& doc) {
  std::string update;
  const uint64_t id = doc.observe_updates([&](const std::string& u, const crdt::Transaction&) { update = u; });
  {
    auto txn = doc.transact("edit");
    auto stories = doc.get_or_create_map(kStoriesRoot);
    for (const auto& [story_id, value] : stories.entries()) {
      if (value.is_shared() && value.branch->ref == crdt::TypeRef::Text) {
        crdt::TextRef(&doc, value.branch).insert(*txn, 0, "Oh ");
        break;
      }
    }
    doc.get_or_create_map(kMetaRoot).set(*txn, "edited", crdt::Any::boolean(true));
  }
  doc.unobserve(id);
  return update;
}

void expect_same_as_hydrated(const pptx::PptxPackage& package, const std::string& fingerprint,
                             const std::string& label) {
  auto bootstrap = bootstrap_update(package, fingerprint);
  ASSERT_TRUE(bootstrap.ok()) << label;
  auto session = open_session(package, fingerprint, kClient);
  ASSERT_TRUE(session.ok()) << label << ": " << fmt_edit_error(session.error());
  auto hydrated = std::make_shared<crdt::Doc>(kClient);
  ASSERT_FALSE(hydrate_document(*hydrated, *bootstrap).has_value()) << label;

  crdt::Doc& doc = (*session)->doc();
  EXPECT_EQ(doc.client_id(), kClient) << label;
  EXPECT_EQ(*cached_full_update(**session), *bootstrap) << label;
  EXPECT_EQ(crdt::encode_state_as_update(doc), crdt::encode_state_as_update(*hydrated)) << label;
  EXPECT_EQ(doc.state_vector(), hydrated->state_vector()) << label;
  EXPECT_EQ(doc.root_names(), hydrated->root_names()) << label;

  auto opening = take_opening_snapshot(**session);
  auto from_hydrated = snapshot_deck(*hydrated, package);
  ASSERT_TRUE(opening.has_value() && from_hydrated.ok()) << label;
  EXPECT_TRUE(*opening == *from_hydrated) << label;

  EXPECT_EQ(edit_update(doc), edit_update(*hydrated)) << label;
  EXPECT_EQ(crdt::encode_state_as_update(doc), crdt::encode_state_as_update(*hydrated)) << label;
}

TEST(SessionSameAsHydrated, SamplePackage) {
  expect_same_as_hydrated(pptx::testing::make_sample_package(), std::string(64, 'b'), "sample");
}

TEST(SessionSameAsHydrated, CorpusDecks) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  // Every seventh deck: a spread of sizes without the whole corpus's time.
  size_t checked = 0;
  for (size_t i = 0; i < decks.size(); i += 7) {
    const auto bytes = testing::read_bytes(decks[i]);
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    auto* package = std::get_if<pptx::PptxPackage>(&loaded);
    if (package == nullptr) continue;
    expect_same_as_hydrated(*package, source_fingerprint(bytes), decks[i].filename().string());
    ++checked;
  }
  EXPECT_GE(checked, 5u);
}

}  // namespace
}  // namespace vmq::edit

// Rows from peers may hold anything: every key of every slide, shape and
// meta row replaced by a value of each other kind either still snapshots or
// fails with an EditError; nothing crashes or reads out of bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "edit/snapshot/deck_snapshot.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit {
namespace {

using crdt::Any;

// Ways to overwrite one key inside a write transaction.
using Overwrite = std::function<void(crdt::MapRef&, crdt::Transaction&, const std::string&)>;

std::vector<Overwrite> overwrites() {
  auto plain = [](Any value) -> Overwrite {
    return [value](crdt::MapRef& row, crdt::Transaction& txn, const std::string& key) { row.set(txn, key, value); };
  };
  return {
      plain(Any::string("x")),
      plain(Any::number(std::nan(""))),
      plain(Any::number(-1e300)),
      plain(Any::integer(int64_t{1} << 62)),
      plain(Any::bytes("\xff")),
      plain(Any::null()),
      plain(Any::array({Any::number(1), Any::string("slide:0:256:shape:0")})),
      [](crdt::MapRef& row, crdt::Transaction& txn, const std::string& key) { row.set_map(txn, key); },
      [](crdt::MapRef& row, crdt::Transaction& txn, const std::string& key) { row.set_text(txn, key); },
      [](crdt::MapRef& row, crdt::Transaction& txn, const std::string& key) { row.remove(txn, key); },
  };
}

TEST(HostileRows, EveryOverwriteSnapshotsOrFailsCleanly) {
  const auto package = testing::small_package();
  const auto reference = testing::bootstrapped(package);
  // (root, row id; empty id: the root map itself)
  std::vector<std::pair<std::string_view, std::string>> rows = {{kMetaRoot, ""}};
  for (const auto& [id, value] : reference->get_or_create_map(kSlidesRoot).entries()) rows.push_back({kSlidesRoot, id});
  for (const auto& [id, value] : reference->get_or_create_map(kShapesRoot).entries()) rows.push_back({kShapesRoot, id});
  const auto changes = overwrites();
  size_t ok = 0, refused = 0;
  for (const auto& [root, id] : rows) {
    auto probe = id.empty() ? reference->get_or_create_map(root) : testing::row_in(*reference, root, id);
    for (const auto& key : testing::keys_of(probe)) {
      for (size_t c = 0; c < changes.size(); ++c) {
        auto doc = testing::bootstrapped(package);
        {
          auto txn = doc->transact();
          auto row = id.empty() ? doc->get_or_create_map(root) : testing::row_in(*doc, root, id);
          changes[c](row, *txn, key);
        }
        auto checked = package_from_meta(*doc, nullptr);
        if (checked.ok()) {
          ++ok;
        } else {
          ++refused;
          EXPECT_FALSE(fmt_edit_error(checked.error()).empty());
        }
      }
    }
  }
  // Optional keys take other kinds as absent; required ones refuse.
  EXPECT_GT(ok, 0u);
  EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace vmq::edit

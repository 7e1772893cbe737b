// Every loadable deck of the shared corpus through bootstrap and the meta
// gate: the package text decodes to the same package, the snapshot holds a
// record for every shape-tree node, and every slide and comment view of it
// is JSON. Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "edit/snapshot/deck_snapshot.h"
#include "edit/test/bootstrap_fixture.h"
#include "edit/test/corpus_decks.h"
#include "json/codec.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/views/readout_views_json.h"

namespace vmq::edit {
namespace {

namespace fs = std::filesystem;

using testing::corpus_decks;
using testing::read_bytes;

// Nodes of a tree and records of a listing, each counted with its
// descendants (the trees are at most a few dozen levels deep).
size_t count_nodes(const std::vector<pptx::ShapeNode>& nodes) {
  size_t n = nodes.size();
  for (const auto& node : nodes) {
    if (const auto* group = std::get_if<pptx::GroupShape>(&node)) n += count_nodes(group->children);
  }
  return n;
}
size_t count_records(const std::vector<ShapeRecord>& records) {
  size_t n = records.size();
  for (const auto& record : records) n += count_records(record.children);
  return n;
}

TEST(SnapshotCorpus, EveryDeckPassesTheMetaGate) {
  const auto decks = corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t checked = 0;
  for (const auto& deck : decks) {
    SCOPED_TRACE(deck.filename().string());
    auto loaded = pptx::load::parse_package(read_bytes(deck), pptx::ParseLimits{});
    if (std::holds_alternative<opc::PackageError>(loaded)) continue;  // the loader's tests judge these
    const auto& package = std::get<pptx::PptxPackage>(loaded);
    auto doc = testing::bootstrapped(package);
    ASSERT_TRUE(doc);
    auto gate = package_from_meta(*doc, nullptr);
    ASSERT_TRUE(gate.ok()) << fmt_edit_error(gate.error());
    EXPECT_TRUE(gate->package->same_content(package));
    const auto& slides = gate->snapshot.slides;
    ASSERT_EQ(slides.size(), package.slides.size());
    for (size_t i = 0; i < slides.size(); ++i) {
      EXPECT_EQ(slides[i].shapes.size(), package.slides[i].shapes.size()) << slides[i].id;
      EXPECT_EQ(count_records(slides[i].shapes), count_nodes(package.slides[i].shapes)) << slides[i].id;
      EXPECT_EQ(slides[i].notes, package.slides[i].notes) << slides[i].id;
      std::string view;
      pptx::write_slide_view_json(slides[i], view);
      auto parsed = json::from_bytes<json::Value>(view);
      EXPECT_TRUE(parsed.ok()) << slides[i].id << ": " << parsed.error().text();
    }
    for (const auto& comment : gate->snapshot.comments) {
      std::string view;
      pptx::write_comment_view_json(comment, view);
      auto parsed = json::from_bytes<json::Value>(view);
      EXPECT_TRUE(parsed.ok()) << comment.id << ": " << parsed.error().text();
    }
    ++checked;
  }
  EXPECT_GT(checked, decks.size() / 2);
}

}  // namespace
}  // namespace vmq::edit

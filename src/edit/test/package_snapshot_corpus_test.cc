// Every loadable corpus deck: the opening snapshot worked out from the
// package is the one read back from its bootstrapped document. Skips when
// the corpus is absent.
#include <gtest/gtest.h>

#include "edit/test/corpus_decks.h"
#include "edit/test/package_snapshot_check.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

TEST(PackageSnapshotCorpus, EveryDeckReadsAsItsDocument) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t compared = 0;
  for (const auto& deck : decks) {
    SCOPED_TRACE(deck.filename().string());
    auto loaded = pptx::load::parse_package(testing::read_bytes(deck), pptx::ParseLimits{});
    if (std::holds_alternative<opc::PackageError>(loaded)) continue;
    const auto& package = std::get<pptx::PptxPackage>(loaded);
    EXPECT_TRUE(testing::same_opening_snapshot(package));
    EXPECT_EQ(package_slide_ids(package).size(), package.slides.size());
    ++compared;
  }
  EXPECT_GT(compared, 90u);
}

}  // namespace
}  // namespace vmq::edit

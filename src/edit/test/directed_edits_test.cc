// The opening fuzz target's edit program: read from the archive comment of
// the committed seeds that carry one, run on the opened deck.
#include <gtest/gtest.h>

#include "edit/fuzz/directed_edits.h"
#include "edit/test/corpus_decks.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

const char* const kSeeds = VMQ_REPO_ROOT "/src/edit/fuzz/corpus/opening_snapshot/";

TEST(DirectedEdits, TheCommentIsTheProgram) {
  const auto deck = testing::read_bytes(std::string(kSeeds) + "sample_edits.zip");
  ASSERT_FALSE(deck.empty());
  const auto comment = fuzzing::archive_comment(deck);
  EXPECT_EQ(comment.size(), 2u * testing::kEditOps * fuzzing::kBytesPerEdit);
  auto loaded = pptx::load::parse_package(deck, pptx::ParseLimits{});
  auto* package = std::get_if<pptx::PptxPackage>(&loaded);
  ASSERT_NE(package, nullptr);
  EXPECT_GT(fuzzing::check_directed_edits(std::move(*package), deck), testing::kEditOps / 2u);
}

TEST(DirectedEdits, WithoutACommentTheInputChoosesTheEdits) {
  const auto deck = testing::read_bytes(std::string(kSeeds) + "sample.pptx");
  EXPECT_TRUE(fuzzing::archive_comment(deck).empty());
  EXPECT_EQ(fuzzing::edit_program(deck).size(), 4 * fuzzing::kBytesPerEdit);
  EXPECT_EQ(fuzzing::edit_program(deck), fuzzing::edit_program(deck));
  const std::vector<uint8_t> tail = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0,    0,    0,    0,    0, 0, 0, 0, 2, 0, 'h', 'i'};
  const auto found = fuzzing::archive_comment(tail);
  EXPECT_EQ(std::string(found.begin(), found.end()), "hi");
}

}  // namespace
}  // namespace vmq::edit

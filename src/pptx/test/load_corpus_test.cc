// Every shared corpus deck loads, or fails with an error that names a part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pptx/load/package_loader.h"

namespace vmq::pptx::load {
namespace {

TEST(LoadCorpus, EveryDeckLoads) {
  const std::filesystem::path corpus = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
  size_t decks = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".pptx") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto result = parse_package(bytes, ParseLimits{});
    ++decks;
    if (const auto* error = std::get_if<opc::PackageError>(&result)) {
      ADD_FAILURE() << entry.path().filename() << ": " << error->display();
      continue;
    }
    const PptxPackage& package = std::get<PptxPackage>(result);
    EXPECT_EQ(package.slides.size(), package.presentation.slides.size()) << entry.path().filename();
    EXPECT_FALSE(package.source_parts.empty());
  }
  EXPECT_GT(decks, 0u);
}

}  // namespace
}  // namespace vmq::pptx::load

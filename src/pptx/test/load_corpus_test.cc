// Every shared corpus deck loads, and its package text reads back into the
// same records and the same text byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

namespace vmq::pptx::load {
namespace {

std::filesystem::path corpus_dir() {
  // VMQ_REPO_ROOT has to be a string literal, as it is joined to the next one at compile time.
  return std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
}

// Directory order is unspecified, so the paths are sorted to give each run the same order. A
// missing directory throws here; the test checks for it first.
std::vector<std::filesystem::path> corpus_decks() {
  std::vector<std::filesystem::path> decks;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (entry.path().extension() == ".pptx") decks.push_back(entry.path());
  }
  std::sort(decks.begin(), decks.end());
  return decks;
}

// Walks groups with an explicit stack of pointers to child lists, so deep nesting uses no call
// stack. A group counts itself and its children: one group of two shapes gives 3.
size_t count_shapes(const std::vector<ShapeNode>& nodes) {
  size_t count = 0;
  std::vector<const std::vector<ShapeNode>*> pending{&nodes};
  while (!pending.empty()) {
    const std::vector<ShapeNode>* list = pending.back();
    pending.pop_back();
    count += list->size();
    for (const ShapeNode& node : *list) {
      if (const auto* group = std::get_if<GroupShape>(&node)) pending.push_back(&group->children);
    }
  }
  return count;
}

TEST(LoadCorpus, EveryDeckLoadsAndItsPackageTextReadsBack) {
  if (!std::filesystem::is_directory(corpus_dir())) GTEST_SKIP() << "no shared corpus at " << corpus_dir();
  size_t decks = 0;
  size_t shapes = 0;
  for (const std::filesystem::path& path : corpus_decks()) {
    const std::string name = path.filename().string();
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto result = parse_package(bytes, ParseLimits{});
    ++decks;
    if (const auto* error = std::get_if<opc::PackageError>(&result)) {
      ADD_FAILURE() << name << ": " << error->display();
      continue;
    }
    const PptxPackage& package = std::get<PptxPackage>(result);
    ASSERT_EQ(package.slides.size(), package.presentation.slides.size()) << name;
    EXPECT_FALSE(package.source_parts.empty()) << name;
    for (const Slide& slide : package.slides) {
      // hidden is optional in the model, but the loader must set it for each slide.
      EXPECT_EQ(slide.hidden.has_value(), true) << name;
      EXPECT_TRUE(package.shape_locators.contains(slide.part_path)) << name << " " << slide.part_path;
      shapes += count_shapes(slide.shapes);
    }

    const std::string text = package_to_json(package);
    auto reread = package_from_json(text);
    if (!reread) {
      ADD_FAILURE() << name << ": package text does not read back: " << reread.error().text();
      continue;
    }
    EXPECT_TRUE(reread->same_content(package)) << name;
    // Compared as a bool so that a mismatch does not print two whole package texts.
    EXPECT_TRUE(package_to_json(*reread) == text) << name << ": package text differs after reading back";
  }
  // An empty corpus directory would otherwise pass without checking anything.
  EXPECT_GT(decks, 0u);
  EXPECT_GT(shapes, 0u);
}

}  // namespace
}  // namespace vmq::pptx::load

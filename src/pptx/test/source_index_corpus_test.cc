// Over the shared corpus: the source index of every slide pairs one to one
// with the slide's model shape tree, level by level, so writers can match a
// model node with its element by position.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "pptx/load/package_loader.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx {
namespace {

std::filesystem::path corpus_dir() {
  return std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
}

// The model kind a shape element reads into.
size_t expected_alternative(std::string_view element) {
  const std::string_view local = local_name(element);
  if (local == "pic") return 1;
  if (local == "graphicFrame") return 2;
  if (local == "grpSp") return 3;
  return 0;  // "sp" and "cxnSp"
}

// Compares level by level with an explicit stack; returns the first
// mismatch as text, or the empty text.
std::string pairing_mismatch(const std::vector<ShapeNode>& nodes, const std::vector<ShapeSourceEntry>& entries) {
  std::vector<std::pair<const std::vector<ShapeNode>*, const std::vector<ShapeSourceEntry>*>> pending{
      {&nodes, &entries}};
  while (!pending.empty()) {
    auto [model, index] = pending.back();
    pending.pop_back();
    if (model->size() != index->size())
      return std::to_string(model->size()) + " nodes but " + std::to_string(index->size()) + " entries";
    for (size_t i = 0; i < model->size(); ++i) {
      const ShapeNode& node = (*model)[i];
      const ShapeSourceEntry& entry = (*index)[i];
      if (node.index() != expected_alternative(entry.element)) return "kind differs at " + entry.element;
      if (node.header().id != entry.id) return "id differs at " + entry.element;
      if (const auto* group = std::get_if<GroupShape>(&node)) pending.emplace_back(&group->children, &entry.children);
    }
  }
  return {};
}

TEST(SourceIndexCorpus, EverySlidesIndexPairsWithItsShapeTree) {
  if (!std::filesystem::is_directory(corpus_dir())) GTEST_SKIP() << "no shared corpus at " << corpus_dir();
  std::vector<std::filesystem::path> decks;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (entry.path().extension() == ".pptx") decks.push_back(entry.path());
  }
  std::sort(decks.begin(), decks.end());
  size_t slides = 0;
  size_t entries = 0;
  for (const std::filesystem::path& path : decks) {
    const std::string name = path.filename().string();
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto result = load::parse_package(bytes, ParseLimits{});
    if (const auto* error = std::get_if<opc::PackageError>(&result)) {
      ADD_FAILURE() << name << ": " << error->display();
      continue;
    }
    const PptxPackage& package = std::get<PptxPackage>(result);
    for (const Slide& slide : package.slides) {
      ++slides;
      auto found = package.shape_locators.find(slide.part_path);
      ASSERT_NE(found, package.shape_locators.end()) << name << " " << slide.part_path;
      entries += found->second.shapes.size();
      EXPECT_EQ(pairing_mismatch(slide.shapes, found->second.shapes), "") << name << " " << slide.part_path;
    }
  }
  EXPECT_GT(slides, 0u);
  EXPECT_GT(entries, 0u);
}

}  // namespace
}  // namespace vmq::pptx

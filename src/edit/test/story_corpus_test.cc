// Over every text body of the shared corpus (shapes, group children and
// table cells of slides, layouts and masters): the story written from the
// paragraphs reads back as exactly the view built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "edit/stories/story_reader.h"
#include "edit/stories/story_writer.h"
#include "edit/test/story_test_support.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

// The corpus lies in a folder beside the repository root. VMQ_REPO_ROOT must be a string literal,
// as it is joined to the path at compile time.
std::filesystem::path corpus_dir() { return std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx"; }

// Every text body under the nodes, without recursion.
std::vector<const pptx::TextBody*> text_bodies(const std::vector<pptx::ShapeNode>& nodes) {
  // The pointers lead into the nodes passed in, so the caller must keep those alive and unchanged
  // while it uses the result.
  std::vector<const pptx::TextBody*> bodies;
  // A stack of lists still to visit stands in for recursion. A group's children are taken up after
  // the rest of its own list, so bodies inside groups do not come out in document order.
  std::vector<const std::vector<pptx::ShapeNode>*> pending{&nodes};
  while (!pending.empty()) {
    const auto* list = pending.back();
    pending.pop_back();
    for (const pptx::ShapeNode& node : *list) {
      if (const auto* shape = std::get_if<pptx::Shape>(&node)) {
        if (shape->text) bodies.push_back(&*shape->text);
      } else if (const auto* frame = std::get_if<pptx::GraphicFrame>(&node)) {
        if (const auto* table = std::get_if<pptx::Table>(&frame->data)) {
          for (const auto& row : table->rows) {
            for (const auto& cell : row.cells) bodies.push_back(&cell.text);
          }
        }
      } else if (const auto* group = std::get_if<pptx::GroupShape>(&node)) {
        pending.push_back(&group->children);
      }
    }
  }
  return bodies;
}

TEST(StoryCorpus, EveryTextBodyReadsBackAsItsView) {
  // A checkout without the corpus skips the test instead of failing it.
  if (!std::filesystem::is_directory(corpus_dir())) GTEST_SKIP() << "no shared corpus at " << corpus_dir();
  std::vector<std::filesystem::path> decks;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (entry.path().extension() == ".pptx") decks.push_back(entry.path());
  }
  // Directory iteration has no set order, so sorting keeps the order of failures the same from run
  // to run.
  std::sort(decks.begin(), decks.end());
  size_t stories = 0;
  for (const auto& path : decks) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    if (!std::holds_alternative<pptx::PptxPackage>(loaded)) continue;  // the loader's tests report these
    const auto& package = std::get<pptx::PptxPackage>(loaded);
    // One theme serves all bodies, even where a slide would use another. That is enough here,
    // because the writer and the expected view are given the same one.
    const pptx::Theme theme = package.themes.empty() ? testing::sample_theme() : package.themes.front().theme;
    std::vector<const pptx::TextBody*> bodies;
    for (const auto& slide : package.slides) {
      for (auto* body : text_bodies(slide.shapes)) bodies.push_back(body);
    }
    for (const auto& layout : package.layouts) {
      for (auto* body : text_bodies(layout.shapes)) bodies.push_back(body);
    }
    for (const auto& master : package.masters) {
      for (auto* body : text_bodies(master.shapes)) bodies.push_back(body);
    }
    // Story ids count from zero for each package, so each needs its own document to keep them
    // apart.
    testing::StoryDoc deck;
    // The transaction stays open over the whole loop, so each story is read through it before
    // anything is committed.
    auto txn = deck.doc.transact();
    for (size_t i = 0; i < bodies.size(); ++i) {
      const std::string id = "story:" + std::to_string(i) + ":0";
      // write_story returns an error or nothing, so having no value means success.
      ASSERT_FALSE(write_story(deck.stories(), *txn, id, bodies[i]->paragraphs, theme).has_value());
      auto read = read_story_runs(*story_text_mut(*txn, id), id);
      ASSERT_TRUE(read.ok()) << path.filename() << " " << id << ": " << fmt_edit_error(read.error());
      auto expected = story_view_of_paragraphs(id, bodies[i]->paragraphs, theme);
      ASSERT_TRUE(expected.ok());
      EXPECT_EQ(*read, *expected) << path.filename() << " " << id << "\nread:\n"
                                  << testing::describe(*read) << "expected:\n"
                                  << testing::describe(*expected);
      ++stories;
    }
  }
  // Guards against an empty folder or decks that all fail to load, where the loop would compare
  // nothing and still pass.
  EXPECT_GT(stories, 0u);
}

}  // namespace
}  // namespace vmq::edit

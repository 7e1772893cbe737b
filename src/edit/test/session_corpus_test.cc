// Every deck of the shared corpus opened as a session: the stories read
// back exactly as the source paragraphs would write them, and bootstrap is
// deterministic. Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "crdt/update/update.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/fingerprint.h"
#include "edit/session/open_session.h"
#include "edit/shapes/slide_theme.h"
#include "edit/stories/story_reader.h"
#include "edit/test/corpus_decks.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

namespace fs = std::filesystem;

using testing::corpus_decks;
using testing::read_bytes;

// Story ids of a slide's shape tree with the paragraphs each was written from.
struct SourceStory {
  std::string id;
  // Borrowed from the loaded package, which must outlive the list.
  const std::vector<pptx::TextParagraph>* paragraphs;
};

// Walks the shape tree depth first, naming each node by its index path among siblings: child 2 of
// top-level node 1 is "1.2". These paths must agree with the ones bootstrap used, or the stories
// looked up later would not be found.
void collect_stories(const std::vector<pptx::ShapeNode>& nodes, const std::string& slide, const std::string& prefix,
                     std::vector<SourceStory>& out) {
  for (size_t k = 0; k < nodes.size(); ++k) {
    const std::string path = prefix.empty() ? std::to_string(k) : prefix + "." + std::to_string(k);
    const std::string shape = shape_id(slide, path);
    // A shape without a text body adds nothing, as there is no story to compare.
    if (const auto* s = std::get_if<pptx::Shape>(&nodes[k]); s && s->text) {
      out.push_back({shape_story_id(shape), &s->text->paragraphs});
    } else if (const auto* frame = std::get_if<pptx::GraphicFrame>(&nodes[k])) {
      if (const auto* table = std::get_if<pptx::Table>(&frame->data)) {
        for (size_t r = 0; r < table->rows.size(); ++r) {
          for (size_t c = 0; c < table->rows[r].cells.size(); ++c) {
            // A cell is identified by the frame's shape id with its row and column, both counted
            // from zero.
            out.push_back({table_cell_story_id(shape, r, c), &table->rows[r].cells[c].text.paragraphs});
          }
        }
      }
    } else if (const auto* group = std::get_if<pptx::GroupShape>(&nodes[k])) {
      // The group has no story of its own; its path becomes the prefix for its children.
      collect_stories(group->children, slide, path, out);
    }
  }
}

TEST(SessionCorpus, StoriesReadBackAsTheirSourceParagraphs) {
  const auto decks = corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t opened = 0, stories = 0;
  for (const auto& deck : decks) {
    SCOPED_TRACE(deck.filename().string());
    const auto bytes = read_bytes(deck);
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    if (std::holds_alternative<opc::PackageError>(loaded)) continue;  // the loader's tests judge these
    const auto& package = std::get<pptx::PptxPackage>(loaded);
    const std::string fingerprint = source_fingerprint(bytes);

    auto first = bootstrap_update(package, fingerprint);
    ASSERT_TRUE(first.ok()) << fmt_edit_error(first.error());
    // Built again from the same package and fingerprint; replicas opened separately can share
    // items only if the bytes agree.
    auto second = bootstrap_update(package, fingerprint);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*first, *second) << "bootstrap is not deterministic";

    auto session = open_session(package, fingerprint, 1);
    ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
    ++opened;
    EXPECT_EQ((*session)->version(), 0u);
    EXPECT_EQ(*cached_full_update(**session), *first);
    // The cache starts out holding the bootstrap update; encoding the
    // hydrated document afresh must give the same bytes.
    EXPECT_EQ(crdt::encode_state_as_update((*session)->doc()), *first) << "seeded full update differs";

    // The loop below pairs both lists by index, so unequal lengths would read past the end or
    // match the wrong slide.
    ASSERT_EQ(package.slides.size(), package.presentation.slides.size());
    for (size_t i = 0; i < package.slides.size(); ++i) {
      const auto& slide = package.slides[i];
      const auto theme = slide_theme(package, slide.part_path, std::nullopt);
      std::vector<SourceStory> sources;
      // The slide id joins position and presentation id, as in "slide:0:256" for the first slide
      // with id 256.
      collect_stories(slide.shapes, slide_id(i, package.presentation.slides[i].id), "", sources);
      for (const auto& source : sources) {
        auto text = story_text((*session)->doc(), source.id);
        ASSERT_TRUE(text.ok()) << source.id;
        auto stored = read_story_runs(*text, source.id);
        ASSERT_TRUE(stored.ok()) << fmt_edit_error(stored.error());
        // The expected runs come straight from the source paragraphs and the slide's theme,
        // without passing through the document, so a loss in writing or reading shows up as a
        // difference.
        auto expected = story_view_of_paragraphs(source.id, *source.paragraphs, theme);
        ASSERT_TRUE(expected.ok()) << fmt_edit_error(expected.error());
        EXPECT_TRUE(*stored == *expected) << source.id;
        ++stories;
      }
    }
  }
  // Decks that fail to load are skipped above, so this keeps the test from passing on a handful:
  // of 10 decks at least 6 must open.
  EXPECT_GT(opened, decks.size() / 2);
  EXPECT_GT(stories, 0u);
}

}  // namespace
}  // namespace vmq::edit

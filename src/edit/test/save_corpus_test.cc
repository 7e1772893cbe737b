// Every deck of the shared corpus saved: unchanged, it is its source entries
// again, raw; after a move, a deletion or an insertion of a slide it reopens
// as the edited deck. Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "edit/save/save_deck.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/corpus_decks.h"
#include "edit/test/save_test_support.h"
#include "opc/zip/zip_archive.h"

namespace vmq::edit {
namespace {

using testing::corpus_decks;
using testing::read_bytes;

// Entry names in order with their raw (stored) bytes.
std::vector<std::pair<std::string, std::string>> raw_entries(const std::vector<uint8_t>& package) {
  std::vector<std::pair<std::string, std::string>> entries;
  auto opened = opc::zip::ZipArchive::open(package);
  if (!std::holds_alternative<opc::zip::ZipArchive>(opened)) return entries;
  const auto& archive = std::get<opc::zip::ZipArchive>(opened);
  for (size_t i = 0; i < archive.size(); ++i) {
    auto raw = archive.raw_bytes(i);
    entries.emplace_back(archive.entry(i).name, std::string(reinterpret_cast<const char*>(raw.data()), raw.size()));
  }
  return entries;
}

void strip_ids(std::vector<ShapeRecord>& shapes, bool drop_graphic) {
  for (ShapeRecord& shape : shapes) {
    shape.id.clear();
    if (drop_graphic) shape.graphic.reset();
    for (StoryView& story : shape.textStories) {
      story.id.clear();
      for (StoryParagraph& paragraph : story.paragraphs) paragraph.id.clear();
    }
    strip_ids(shape.children, drop_graphic);
  }
}

// The snapshot with every id cleared, and the source and layout part of
// slides the edit inserted (which the written package names). Slides that
// linked to a deleted slide lose those links, which table payloads show.
DeckSnapshot without_ids(DeckSnapshot snapshot, const std::vector<bool>& inserted, const std::set<std::string>& linked) {
  for (size_t i = 0; i < snapshot.slides.size(); ++i) {
    SlideRecord& slide = snapshot.slides.edit(i);
    slide.id.clear();
    if (i < inserted.size() && inserted[i]) {
      slide.sourcePartPath.reset();
      slide.layoutPartPath.reset();
    }
    strip_ids(slide.shapes, slide.sourcePartPath && linked.contains(*slide.sourcePartPath));
  }
  for (CommentRow& row : snapshot.comments) {
    row.id.clear();
    row.slideId.clear();
    row.parentId.reset();
  }
  return snapshot;
}

struct Edit {
  const char* name;
  void (*apply)(crdt::Doc& doc, size_t slides);
  size_t min_slides;
  std::optional<size_t> inserted_at;
  bool deletes_second = false;
};

const Edit kEdits[] = {
    {"last slide first", [](crdt::Doc& doc, size_t n) { testing::move_slide_row(doc, n - 1, 0); }, 2, std::nullopt},
    {"delete slide 2", [](crdt::Doc& doc, size_t) { testing::delete_slide_row(doc, 1); }, 2, std::nullopt, true},
    {"insert at 1", [](crdt::Doc& doc, size_t n) { testing::insert_slide_row(doc, 1, "slide:1:9", "Slide " + std::to_string(n + 1)); },
     1, 1},
};

TEST(SaveCorpus, DecksSaveUnchangedAndAfterSlideEdits) {
  const auto decks = corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t saved = 0;
  for (const auto& deck : decks) {
    SCOPED_TRACE(deck.filename().string());
    const auto bytes = read_bytes(deck);
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    if (std::holds_alternative<opc::PackageError>(loaded)) continue;  // the loader's tests judge these
    const pptx::PptxPackage& package = std::get<pptx::PptxPackage>(loaded);
    auto session = open_session(package, 1);
    if (!session.ok()) continue;  // opening's tests judge these
    const auto source_entries = raw_entries(bytes);

    auto unchanged = save_deck(**session);
    ASSERT_TRUE(unchanged.ok()) << fmt_edit_error(unchanged.error());
    EXPECT_TRUE(raw_entries(*unchanged) == source_entries);
    (*session)->doc();
    auto again = save_deck(**session);
    ASSERT_TRUE(again.ok()) << fmt_edit_error(again.error());
    EXPECT_TRUE(*again == *unchanged);
    EXPECT_EQ((*session)->version(), 0u);
    ++saved;

    const size_t slides = package.slides.size();
    for (const Edit& edit : kEdits) {
      if (slides < edit.min_slides) continue;
      SCOPED_TRACE(edit.name);
      auto edited = open_session(package, 1);
      ASSERT_TRUE(edited.ok());
      edit.apply((*edited)->doc(), slides);
      auto out = save_deck(**edited);
      ASSERT_TRUE(out.ok()) << fmt_edit_error(out.error());
      auto reopened = pptx::load::parse_package(*out, pptx::ParseLimits{});
      ASSERT_TRUE(std::holds_alternative<pptx::PptxPackage>(reopened))
          << std::get<opc::PackageError>(reopened).display();
      auto read_back = snapshot_of_package(std::get<pptx::PptxPackage>(reopened));
      ASSERT_TRUE(read_back.ok()) << fmt_edit_error(read_back.error());
      auto expected = snapshot_deck(**edited);
      ASSERT_TRUE(expected.ok());
      std::vector<bool> inserted(expected->slides.size(), false);
      if (edit.inserted_at) inserted[*edit.inserted_at] = true;
      std::set<std::string> linked;
      if (edit.deletes_second) {
        for (const auto& [part, list] : package.relationships) {
          for (const auto& relationship : list) {
            if (relationship.resolved_target == package.slides[1].part_path) linked.insert(part);
          }
        }
      }
      EXPECT_TRUE(without_ids(*read_back, inserted, linked) == without_ids(*expected, inserted, linked));
    }
  }
  EXPECT_GT(saved, decks.size() / 2);
}

}  // namespace
}  // namespace vmq::edit

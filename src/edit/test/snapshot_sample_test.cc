// The sample package (every record kind) through bootstrap and back: the
// snapshot lists slides, shapes and texts as the package holds them, and
// the meta gate decodes the same package.
#include <gtest/gtest.h>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/stories/story_reader.h"
#include "edit/test/bootstrap_fixture.h"
#include "pptx/testing/sample_package.h"

namespace vmq::edit {
namespace {

// gtest builds a new fixture for each test, so a test may change doc without the next one seeing
// it. The package must stay declared above doc, because members are initialised in declaration
// order and doc is bootstrapped from it.
class SampleDeck : public ::testing::Test {
 protected:
  pptx::PptxPackage package = pptx::testing::make_sample_package();
  std::unique_ptr<crdt::Doc> doc = testing::bootstrapped(package);

  // Compares one package node with its record, group children included.
  void expect_same(const pptx::ShapeNode& node, const ShapeRecord& record, const std::string& id,
                   const pptx::Theme& theme) {
    // The traces nest as groups recurse, so a failure deep inside lists the ids of the shapes
    // around it.
    SCOPED_TRACE(id);
    const auto& header = node.header();
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.sourceId, header.id);
    EXPECT_EQ(record.name, header.name);
    EXPECT_EQ((std::array<int64_t, 4>{record.x, record.y, record.width, record.height}),
              (std::array<int64_t, 4>{header.transform.x, header.transform.y, header.transform.width,
                                      header.transform.height}));
    EXPECT_EQ(record.hidden, header.hidden);
    EXPECT_EQ(record.placeholder, header.placeholder);
    std::vector<StoryView> expected;
    // ASSERT_TRUE returns from the lambda only, not from expect_same. A view that fails to build
    // is then missing from the expected list while the rest of the comparison still runs.
    auto expect_story = [&](const std::string& story_id, const std::vector<pptx::TextParagraph>& paragraphs) {
      auto view = story_view_of_paragraphs(story_id, paragraphs, theme);
      ASSERT_TRUE(view.ok());
      expected.push_back(std::move(*view));
    };
    if (const auto* shape = std::get_if<pptx::Shape>(&node)) {
      EXPECT_EQ(record.kind, ShapeKind::shape);
      EXPECT_EQ(record.fill, shape->fill);
      EXPECT_EQ(record.outline, shape->outline);
      // A shape without a text body adds no story, so its record must have an empty textStories.
      if (shape->text) expect_story(shape_story_id(id), shape->text->paragraphs);
    } else if (const auto* picture = std::get_if<pptx::Picture>(&node)) {
      EXPECT_EQ(record.kind, ShapeKind::picture);
      EXPECT_EQ(record.mediaPartPath, picture->media_part_path);
      EXPECT_EQ(record.blipEffects, picture->effects);
    } else if (const auto* frame = std::get_if<pptx::GraphicFrame>(&node)) {
      EXPECT_EQ(record.kind, ShapeKind::graphicFrame);
      EXPECT_EQ(record.graphic, frame->data);
      if (const auto* table = std::get_if<pptx::Table>(&frame->data)) {
        // Cells are taken row by row and the lists are compared in order, so the record must hold
        // its cell stories in this same order.
        for (size_t r = 0; r < table->rows.size(); ++r)
          for (size_t c = 0; c < table->rows[r].cells.size(); ++c)
            expect_story(table_cell_story_id(id, r, c), table->rows[r].cells[c].text.paragraphs);
      }
    } else {
      // The last branch takes whatever is left to be a group. With a further node kind std::get
      // would throw here, so a new kind needs its own branch above.
      const auto& group = std::get<pptx::GroupShape>(node);
      EXPECT_EQ(record.kind, ShapeKind::group);
      // The sizes are asserted first because the loop indexes both lists with the same j.
      ASSERT_EQ(record.children.size(), group.children.size());
      for (size_t j = 0; j < group.children.size(); ++j) {
        // The 7 skips ":shape:", leaving the path within the slide. For an id ending in ":shape:2"
        // the first child gets the path "2.0", and a child of that one "2.0.0". The part before
        // ":shape:" is the slide's id, which shape_id needs again.
        std::string child_path = id.substr(id.find(":shape:") + 7) + "." + std::to_string(j);
        expect_same(group.children[j], record.children[j], shape_id(id.substr(0, id.find(":shape:")), child_path),
                    theme);
      }
    }
    // Checked for every kind: pictures, charts and the group itself expect no stories here, as a
    // group's texts are compared with its children.
    EXPECT_EQ(record.textStories, expected);
  }
};

TEST_F(SampleDeck, SnapshotHoldsWhatThePackageHolds) {
  ASSERT_TRUE(doc);
  ASSERT_FALSE(package.slides.empty());
  // With no package passed in, the stored one has to be decoded, which is why checked->package
  // must hold a value below.
  auto checked = package_from_meta(*doc, nullptr);
  ASSERT_TRUE(checked.ok()) << fmt_edit_error(checked.error());
  ASSERT_TRUE(checked->package.has_value());
  EXPECT_TRUE(checked->package->same_content(package));

  const DeckSnapshot& snapshot = checked->snapshot;
  EXPECT_EQ(snapshot.widthEmu, package.presentation.width_emu);
  EXPECT_EQ(snapshot.heightEmu, package.presentation.height_emu);
  ASSERT_EQ(snapshot.slides.size(), package.slides.size());
  for (size_t i = 0; i < package.slides.size(); ++i) {
    const auto& slide = package.slides[i];
    const auto& record = snapshot.slides[i];
    // The slide id is built from the position and the id in the presentation's own slide list, so
    // that list and package.slides must run in parallel.
    std::string id = slide_id(i, package.presentation.slides[i].id);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.sourcePartPath, slide.part_path);
    EXPECT_EQ(record.layoutPartPath, slide.layout_part_path);
    EXPECT_EQ(record.name, slide.name);
    EXPECT_EQ(record.notes, slide.notes);
    ASSERT_EQ(record.shapes.size(), slide.shapes.size());
    // The theme is worked out for each slide from its own part and layout, since the expected
    // story views are built against it.
    auto theme = slide_theme(package, slide.part_path, slide.layout_part_path);
    for (size_t k = 0; k < slide.shapes.size(); ++k) {
      expect_same(slide.shapes[k], record.shapes[k], shape_id(id, std::to_string(k)), theme);
    }
  }
  // Every comment on a known slide has a row.
  size_t on_slides = 0;
  for (const auto& comment : package.comments) {
    // A comment whose part path matches no slide adds nothing, so the snapshot is expected to
    // leave it out.
    for (const auto& slide : package.slides) on_slides += slide.part_path == comment.slide_part_path ? 1 : 0;
  }
  EXPECT_EQ(snapshot.comments.size(), on_slides);
}

TEST_F(SampleDeck, BootstrapIsDeterministic) {
  auto again = testing::bootstrapped(package);
  ASSERT_TRUE(doc && again);
  // The encoded bytes are compared, which is stricter than comparing what the two documents would
  // read as.
  EXPECT_EQ(crdt::encode_state_as_update(*doc), crdt::encode_state_as_update(*again));
}

TEST_F(SampleDeck, DamagedPackageTextIsRefused) {
  {
    // The inner block ends the transaction before the document is read again.
    auto txn = doc->transact();
    // The stored bytes are well-formed JSON, but "presentation" is a number, so the refusal comes
    // from the package's form and not from JSON syntax.
    doc->get_or_create_map(kMetaRoot).set(*txn, "packageJson", crdt::Any::bytes("{\"presentation\":1}"));
  }
  auto checked = package_from_meta(*doc, nullptr);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error().kind, EditErrorKind::InvalidDeckState);
  // The search stops after "column ", so the exact column is left open.
  EXPECT_NE(fmt_edit_error(checked.error()).find(" at line 1 column "), std::string::npos)
      << fmt_edit_error(checked.error());
  // A caller holding the package does not need the text to decode.
  EXPECT_TRUE(package_from_meta(*doc, &package).ok());
}

}  // namespace
}  // namespace vmq::edit

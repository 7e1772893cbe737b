/*
 * Reads rows of the shapes map into ShapeRecord trees and checks the defaults, the resolved
 * colours, the refusals and the limits on recursion. The ShapeRows tests write rows with add_row
 * and read them through read_tree, which starts a new chain and budget for each read, so one
 * failure can't affect the next. The chain guards against cycles and the budget caps the total
 * number of records read. The last test reads a bootstrapped deck instead, passing one chain and
 * one budget through several reads.
 */
#include <gtest/gtest.h>

#include "edit/rows/row_values.h"
#include "edit/shapes/shape_record.h"
#include "pptx/model/theme/default_theme.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::bootstrapped;
using testing::small_package;
using Strings = std::vector<std::string>;

// A hand-built "pptx:shapes" map, for rows bootstrap would never write.
class ShapeRows : public ::testing::Test {
 protected:
  crdt::Doc doc{5};
  pptx::Theme theme = pptx::default_theme();

  crdt::MapRef shapes() { return doc.get_or_create_map(kShapesRoot); }
  crdt::MapRef stories() { return doc.get_or_create_map(kStoriesRoot); }

  // The keys every read needs, plus `extra`.
  void add_row(const std::string& id, std::vector<std::pair<std::string, Any>> extra = {}) {
    auto txn = doc.transact();
    auto row = shapes().set_map(*txn, id);
    // x is written as a double and y as an integer on purpose: a whole number must read the same
    // from either form.
    std::vector<std::pair<std::string, Any>> keys = {
        {"sourceId", Any::number(12.0)}, {"kind", Any::string("shape")}, {"name", Any::string(id)},
        {"x", Any::number(1)},           {"y", Any::integer(2)},        {"width", Any::number(3)},
        {"height", Any::number(4)},      {"geometry", Any::string("rect")}};
    // Extras are written after the defaults, so a repeated key replaces the default: {"kind",
    // "group"} overrides "shape".
    for (auto& entry : extra) keys.push_back(std::move(entry));
    for (auto& [key, value] : keys) row.set(*txn, key, value);
  }
  EditResult<ShapeRecord> read_tree(std::string_view id) {
    ShapeChain chain;
    // The budget is derived from the number of rows in the map at the time of the read, so add all
    // rows first.
    auto budget = ShapeReadBudget::for_rows(shapes().size());
    return read_shape_record_tree(shapes(), stories(), id, chain, theme, budget);
  }
  std::string failure(std::string_view id) {
    // "<read>" equals none of the expected errors, so a read that wrongly succeeds fails the
    // comparison with a clear text.
    auto read = read_tree(id);
    return read.ok() ? "<read>" : fmt_edit_error(read.error());
  }
};

TEST_F(ShapeRows, MinimalRowTakesTheDefaults) {
  add_row("s");
  auto read = read_tree("s");
  ASSERT_TRUE(read.ok()) << fmt_edit_error(read.error());
  const ShapeRecord& r = *read;
  EXPECT_EQ(r.id, "s");
  // Stored as the double 12.0 and read back as an unsigned integer.
  EXPECT_EQ(r.sourceId, 12u);
  EXPECT_EQ((std::array<int64_t, 4>{r.x, r.y, r.width, r.height}), (std::array<int64_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(r.rotationDeg, 0.0);
  EXPECT_FALSE(r.flipH || r.flipV || r.hidden);
  EXPECT_TRUE(r.adjustValues.empty());
  EXPECT_FALSE(r.placeholder || r.fill || r.outline || r.mediaPartPath || r.pendingMedia || r.graphic);
  EXPECT_TRUE(r.blipEffects.empty() && r.textStories.empty() && r.children.empty());
}

TEST_F(ShapeRows, ResolvesColoursAgainstTheTheme) {
  add_row("none", {{"fillJson", Any::string(R"({"type":"none"})")}});
  add_row("accent", {{"fillJson", Any::string(R"({"type":"solid","color":{"themeColor":"accent1"}})")},
                     {"outlineJson", Any::string(R"({"style":"dash","color":{"rgb":"00ff00"}})")}});
  auto none = read_tree("none");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->fill.has_value());
  // A fill of type "none" is still a fill, so the record keeps it, but there is no colour to
  // resolve.
  EXPECT_FALSE(none->resolvedFillColor.has_value());
  auto accent = read_tree("accent");
  ASSERT_TRUE(accent.ok()) << fmt_edit_error(accent.error());
  EXPECT_EQ(accent->resolvedFillColor, "#4472C4");
  // A plain rgb value gets the "#" and upper case as well, so both colours come out in one form.
  EXPECT_EQ(accent->resolvedOutlineColor, "#00FF00");
}

TEST_F(ShapeRows, RefusesMalformedRows) {
  struct Case {
    std::vector<std::pair<std::string, Any>> extra;
    const char* text;
  };
  const Case cases[] = {
      {{{"kind", Any::string("Shape")}}, "invalid deck state: unknown shape kind Shape"},
      {{{"sourceId", Any::number(-1)}}, "invalid deck state: sourceId value -1 is outside the u32 range"},
      {{{"x", Any::number(1.5)}}, "invalid deck state: invalid integer x"},
      {{{"name", Any::number(1)}}, "invalid deck state: missing string name"},
      {{{"fillJson", Any::string("{")}}, ""},
      {{{"children", Any::string("a")}}, "invalid deck state: children is not an array"},
      {{{"textStories", string_list_value({"nowhere"})}}, "invalid deck state: missing story nowhere"},
      {{{"graphicJson", Any::string(R"({"type":"pie"})")}}, ""},
  };
  int n = 0;
  // Rows stay in the document between cases, so each case gets an id of its own.
  for (const auto& c : cases) {
    std::string id = "bad" + std::to_string(n++);
    add_row(id, c.extra);
    std::string text = failure(id);
    // An empty text stands for a case where only the "invalid deck state: " prefix is compared.
    if (*c.text) {
      EXPECT_EQ(text, c.text) << id;
    } else {
      EXPECT_EQ(text.rfind("invalid deck state: ", 0), 0u) << id << ": " << text;
    }
  }
  EXPECT_EQ(failure("absent"), "invalid deck state: missing shape absent");
}

TEST_F(ShapeRows, PendingMediaNeedsBothKeys) {
  add_row("half", {{"pendingMediaBase64", Any::string("AAAA")}});
  add_row("whole", {{"pendingMediaBase64", Any::string("AAAA")}, {"pendingMediaContentType", Any::string("image/png")}});
  // A lone pendingMediaBase64 is ignored, not refused: the row still reads, just without pending
  // media.
  EXPECT_FALSE(read_tree("half")->pendingMedia.has_value());
  EXPECT_EQ(read_tree("whole")->pendingMedia, (PendingMedia{"image/png", "AAAA"}));
}

TEST_F(ShapeRows, GroupsMayNotLeadBackToAnAncestor) {
  add_row("g", {{"kind", Any::string("group")}, {"children", string_list_value({"c"})}});
  add_row("c", {{"children", string_list_value({"g"})}});
  // The path is g, c, g, and the error names the row that came round again. Row c is of kind
  // "shape", so children are followed whatever the kind.
  EXPECT_EQ(failure("g"), "invalid deck state: shape cycle at g");
  // A row that is the child of two groups reads twice.
  add_row("twice", {{"kind", Any::string("group")}, {"children", string_list_value({"leaf", "leaf"})}});
  // Written after the group that lists it, since children are looked up only when the tree is
  // read. Listing it twice is no cycle: the leaf isn't its own ancestor.
  add_row("leaf");
  auto twice = read_tree("twice");
  ASSERT_TRUE(twice.ok());
  EXPECT_EQ(twice->children.size(), 2u);
}

TEST_F(ShapeRows, NestingStopsAt128Levels) {
  // A chain of 129 groups: the top one fails, the second reads.
  for (int i = 0; i < 129; ++i) {
    Strings children;
    // The last row gets an empty list, which ends the chain instead of pointing at a missing
    // shape.
    if (i + 1 < 129) children.push_back("n" + std::to_string(i + 1));
    add_row("n" + std::to_string(i), {{"children", string_list_value(children)}});
  }
  // From n0 the path holds 129 rows, one over the limit; from n1 it holds exactly 128 and passes.
  EXPECT_EQ(failure("n0"), "invalid deck state: shape nesting exceeds 128 levels");
  EXPECT_TRUE(read_tree("n1").ok());
}

TEST_F(ShapeRows, SharedChildrenCannotBlowUpARead) {
  // 60 levels, each group listing the next one twice: 2^60 paths.
  for (int i = 0; i < 60; ++i) {
    std::string next = "d" + std::to_string(i + 1);
    // No row leads back to an ancestor and the depth is only 61, so neither the cycle check nor
    // the nesting limit stops this read. Only the budget does.
    add_row("d" + std::to_string(i), {{"children", string_list_value({next, next})}});
  }
  add_row("d60");
  std::string text = failure("d0");
  // The 61 rows here get a budget of 1024 records, far above the row count but finite, so the read
  // ends quickly.
  EXPECT_EQ(text, "invalid deck state: shape reads exceed 1024 records");
}

TEST(ShapeRecordTree, ReadsBootstrappedRows) {
  auto package = small_package();
  auto doc = bootstrapped(package);
  ASSERT_TRUE(doc);
  auto theme = pptx::default_theme();
  // Shared by the reads below, so each must leave the chain empty; an id left in it could pass for
  // an ancestor in a later read.
  ShapeChain chain;
  auto budget = ShapeReadBudget::for_rows(100);
  auto shapes = doc->get_or_create_map(kShapesRoot);
  auto stories = doc->get_or_create_map(kStoriesRoot);

  auto title = read_shape_record_tree(shapes, stories, "slide:0:256:shape:0", chain, theme, budget);
  ASSERT_TRUE(title.ok()) << fmt_edit_error(title.error());
  EXPECT_EQ(title->geometry, "roundRect");
  EXPECT_EQ(title->resolvedFillColor, "#FF0000");
  ASSERT_EQ(title->textStories.size(), 1u);
  const StoryView& story = title->textStories[0];
  // "Hello world" is 11 units and each of the two paragraphs adds one, which leaves the second
  // paragraph empty.
  EXPECT_EQ(story.length, 13u);
  ASSERT_EQ(story.paragraphs.size(), 2u);
  EXPECT_EQ(story.paragraphs[0].alignment, "ctr");
  // Built from the story's id and the paragraph's index in it.
  EXPECT_EQ(story.paragraphs[0].id, "para:story:slide:0:256:shape:0:0:0");
  ASSERT_EQ(story.paragraphs[0].runs.size(), 1u);  // equal styles come back as one run
  EXPECT_EQ(story.paragraphs[0].runs[0].text, "Hello world");

  auto group = read_shape_record_tree(shapes, stories, "slide:0:256:shape:3", chain, theme, budget);
  ASSERT_TRUE(group.ok());
  EXPECT_EQ(group->kind, ShapeKind::group);
  ASSERT_EQ(group->children.size(), 2u);
  EXPECT_EQ(group->children[1].children[0].id, "slide:0:256:shape:3.1.0");
  EXPECT_TRUE(chain.empty());

  auto table = read_shape_record_tree(shapes, stories, "slide:0:256:shape:2", chain, theme, budget);
  ASSERT_TRUE(table.ok());
  ASSERT_TRUE(table->graphic.has_value());
  // The record must carry the same table as the package model, cell for cell.
  EXPECT_EQ(std::get<pptx::Table>(*table->graphic), std::get<pptx::Table>(
      std::get<pptx::GraphicFrame>(package.slides[0].shapes[2]).data));
  EXPECT_EQ(table->textStories.size(), 6u);

  auto picture = read_shape_record_tree(shapes, stories, "slide:0:256:shape:1", chain, theme, budget);
  ASSERT_TRUE(picture.ok());
  // A hidden shape is read in full and marked, not skipped.
  EXPECT_TRUE(picture->hidden);
  EXPECT_EQ(picture->mediaPartPath, "ppt/media/image1.png");
  EXPECT_EQ(picture->blipEffects.size(), 1u);
}

}  // namespace
}  // namespace vmq::edit

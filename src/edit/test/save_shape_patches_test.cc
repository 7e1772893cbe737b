/*
 * Tests how one slide's edited shape records become patches against the shapes parsed from the
 * source file. Helpers make minimal records, source nodes and stories whose ids nest inside one
 * another, as the code under test reads positions back out of those ids. shape_patches_for_slide
 * receives the current records, the baseline records and the source nodes, and answers with keeps
 * and updates that point to source indices, or with an error. Shapes with no source go through
 * new_shape_spec instead, which is covered at the end. An update holds only what differs, so
 * several tests check for missing fields as carefully as for present ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/save/shape_patches.h"

namespace vmq::edit {
namespace {

namespace w = pptx::write;

constexpr const char* kSlide = "slide:0:256";

// The path becomes the end of the id and states where the shape sits in the source: "1" is the
// second top-level shape and "1.0" the first child of it. source_id must equal the id of the node
// at that position, or planning fails. The box is the same for every record, so a test can name
// the values it did not touch.
ShapeRecord record(const std::string& path, uint32_t source_id, pptx::ShapeKind kind = pptx::ShapeKind::shape) {
  ShapeRecord r;
  r.id = std::string(kSlide) + ":shape:" + path;
  r.sourceId = source_id;
  r.kind = kind;
  r.name = "Shape " + std::to_string(source_id);
  r.x = 100;
  r.y = 200;
  r.width = 300;
  r.height = 400;
  r.geometry = kind == pptx::ShapeKind::group ? "group" : "rect";
  return r;
}

// Only the header id is filled in, because the source tree serves here to confirm that a position
// still holds the expected shape; the differences come from comparing the two records.
pptx::ShapeNode node(uint32_t id) {
  pptx::Shape shape;
  shape.header.id = id;
  return shape;
}

pptx::ShapeNode group_node(uint32_t id, std::vector<pptx::ShapeNode> children) {
  pptx::GroupShape group;
  group.header.id = id;
  group.children = std::move(children);
  return group;
}

// The story id wraps the shape id, and the paragraph id wraps the story id with index 0. The
// length counts one more than the text, for its single paragraph: "xy" gives 3.
StoryView story_of(const ShapeRecord& shape, const std::string& rest, const std::string& text) {
  StoryView story;
  story.id = "story:" + shape.id + ":" + rest;
  StoryParagraph p;
  p.id = "para:" + story.id + ":0";
  StoryRun run;
  run.text = text;
  p.runs.push_back(run);
  story.paragraphs.push_back(p);
  story.length = static_cast<uint32_t>(text.size() + 1);
  return story;
}

std::vector<w::ShapePatch> patches(const std::vector<ShapeRecord>& current, const std::vector<ShapeRecord>& baseline,
                                   const std::vector<pptx::ShapeNode>& source) {
  auto out = shape_patches_for_slide(current, baseline, source);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : fmt_edit_error(out.error()));
  return out.ok() ? std::move(*out) : std::vector<w::ShapePatch>{};
}

// The counterpart of patches() for cases that should fail. "<planned>" can match no error message,
// so a plan that unexpectedly succeeds fails the comparison with a readable value.
std::string failure(const std::vector<ShapeRecord>& current, const std::vector<ShapeRecord>& baseline,
                    const std::vector<pptx::ShapeNode>& source) {
  auto out = shape_patches_for_slide(current, baseline, source);
  return out.ok() ? "<planned>" : fmt_edit_error(out.error());
}

// Returns an optional so that it compares directly with fallback_transform, which is empty when no
// such box is needed.
std::optional<pptx::ShapeTransform> frame(int64_t x, int64_t y, int64_t width, int64_t height, double rotation, bool flip_h,
                                          bool flip_v) {
  pptx::ShapeTransform t;
  t.x = x;
  t.y = y;
  t.width = width;
  t.height = height;
  t.rotation_deg = rotation;
  t.flip_h = flip_h;
  t.flip_v = flip_v;
  return t;
}

// Builds a source of one node, so the baseline record must have path "0". An edit that yields a
// keep is reported as a failure, and callers can rely on an update having been planned even when
// the one returned is empty.
w::ShapeUpdate update_of(const ShapeRecord& current, const ShapeRecord& baseline) {
  auto out = patches({current}, {baseline}, {node(baseline.sourceId)});
  const auto* update = out.empty() ? nullptr : std::get_if<w::UpdateShape>(&out[0]);
  EXPECT_TRUE(update != nullptr);
  return update ? update->update : w::ShapeUpdate{};
}

TEST(ShapePatches, ReorderedAndDeletedShapesAreKeepsInTheNewOrder) {
  const std::vector<ShapeRecord> baseline{record("0", 2), record("1", 3), record("2", 4)};
  const std::vector<pptx::ShapeNode> source{node(2), node(3), node(4)};
  // The numbers in the keeps are source positions, not places in the new list: the third shape
  // comes first as 2, then the first as 0. The middle shape is deleted simply by having no patch.
  const auto out = patches({baseline[2], baseline[0]}, baseline, source);
  EXPECT_EQ(out, (std::vector<w::ShapePatch>{w::KeepShape{2}, w::KeepShape{0}}));
}

TEST(ShapePatches, PositionAndSizeChanges) {
  const ShapeRecord b = record("0", 2);
  const auto offset = [](int64_t x, int64_t y) { return std::optional<w::ShapeOffset>(w::ShapeOffset{x, y}); };
  const auto extent = [](int64_t cx, int64_t cy) { return std::optional<w::ShapeExtent>(w::ShapeExtent{cx, cy}); };
  ShapeRecord moved = b;
  moved.x = 150;
  // Offset and extent are each written as a pair. Moving only x from 100 to 150 gives (150, 200),
  // with the unchanged y filled in from the record, while the extent stays unset.
  EXPECT_EQ(update_of(moved, b).offset, offset(150, 200));
  EXPECT_EQ(update_of(moved, b).extent, std::nullopt);
  ShapeRecord down = b;
  down.y = 9;
  EXPECT_EQ(update_of(down, b).offset, offset(100, 9));
  ShapeRecord resized = b;
  resized.height = 1;
  EXPECT_EQ(update_of(resized, b).offset, std::nullopt);
  EXPECT_EQ(update_of(resized, b).extent, extent(300, 1));
  EXPECT_EQ(update_of(resized, b).fallback_transform, std::nullopt);
  EXPECT_FALSE(update_of(resized, b).rewrite_rotation);

  // A placeholder that takes its box from its layout, now given one of its own.
  ShapeRecord inherited = b;
  // A size of zero beside an inherited box stands for a shape with no transform of its own. The
  // inherited numbers 1 to 4 are unlike the record's, so the fallback shows which of the two it
  // was built from.
  inherited.width = 0;
  inherited.height = 0;
  inherited.inherited = InheritedTransform{1, 2, 3, 4, 90, true, false};
  ShapeRecord sized = inherited;
  sized.inherited.reset();
  sized.width = 500;
  sized.height = 600;
  sized.rotationDeg = 0;
  const w::ShapeUpdate newly = update_of(sized, inherited);
  // Gaining a size makes the box the shape's own, so the fallback is built from its own 100, 200,
  // 500, 600. The rotation is 0, but it still has to be written, or the layout's 90 degrees would
  // keep applying.
  EXPECT_EQ(newly.offset, offset(100, 200));
  EXPECT_EQ(newly.extent, extent(500, 600));
  EXPECT_EQ(newly.fallback_transform, frame(100, 200, 500, 600, 0, false, false));
  EXPECT_TRUE(newly.rewrite_rotation);
  // Moved but still without a size: the layout's box fills in the rest.
  ShapeRecord nudged = inherited;
  nudged.x = 7;
  EXPECT_EQ(update_of(nudged, inherited).fallback_transform, frame(1, 2, 3, 4, 90, true, false));
}

TEST(ShapePatches, RemovedFillAndOutlineAreWrittenAsNone) {
  ShapeRecord b = record("0", 2);
  b.fill = drawingml::ShapeFill{};
  b.fill->type = "solid";
  b.outline = drawingml::ShapeOutline{};
  b.outline->width = 12700;
  ShapeRecord c = b;
  // Leaving a removed fill out of the update would read as "unchanged" and the old one would stay.
  // Removal is therefore spelled out, as a fill of type "none" and a default outline.
  c.fill.reset();
  c.outline.reset();
  const w::ShapeUpdate update = update_of(c, b);
  ASSERT_TRUE(update.fill && update.outline);
  EXPECT_EQ(update.fill->type, "none");
  EXPECT_EQ(*update.outline, drawingml::ShapeOutline{});
  ShapeRecord recoloured = b;
  recoloured.fill->type = "gradient";
  EXPECT_EQ(update_of(recoloured, b).fill, recoloured.fill);
  EXPECT_EQ(update_of(recoloured, b).outline, std::nullopt);
}

TEST(ShapePatches, NameHiddenGeometryRotationAndFlipsReachTheUpdate) {
  ShapeRecord b = record("0", 2);
  b.rotationDeg = 45;
  b.flipH = true;
  ShapeRecord c = b;
  c.name = "Renamed";
  c.hidden = true;
  c.geometry = "ellipse";
  // Zero and false are real changes here, from 45 and true, and must arrive as set values. flipV
  // was not touched, so it stays unset and the source keeps its own.
  c.rotationDeg = 0;
  c.flipH = false;
  c.adjustValues = {{"adj", 0.5}};
  const w::ShapeUpdate update = update_of(c, b);
  EXPECT_EQ(update.name, "Renamed");
  EXPECT_EQ(update.hidden, true);
  EXPECT_EQ(update.geometry, "ellipse");
  EXPECT_EQ(update.rotation_deg, 0.0);
  EXPECT_EQ(update.flip_h, false);
  EXPECT_EQ(update.flip_v, std::nullopt);
  EXPECT_EQ(update.offset, std::nullopt);
  EXPECT_TRUE(update.adjustments_changed);
  EXPECT_EQ(update.adjust_values, c.adjustValues);
  // The same geometry change on a picture does not reach the update. Since update_of demands an
  // update, the record still counts as changed.
  ShapeRecord picture = record("0", 2, pptx::ShapeKind::picture);
  ShapeRecord reshaped = picture;
  reshaped.geometry = "ellipse";
  EXPECT_EQ(update_of(reshaped, picture).geometry, std::nullopt);
}

TEST(ShapePatches, ANanRotationIsAlwaysAnUpdate) {
  ShapeRecord b = record("0", 2);
  b.rotationDeg = std::numeric_limits<double>::quiet_NaN();
  // The very same record stands on both sides, yet it is no keep: NaN never equals itself, so the
  // rotation counts as changed and is passed on as it is.
  const auto out = patches({b}, {b}, {node(2)});
  ASSERT_EQ(out.size(), 1u);
  const auto* update = std::get_if<w::UpdateShape>(&out[0]);
  ASSERT_TRUE(update);
  EXPECT_TRUE(std::isnan(*update->update.rotation_deg));
}

TEST(ShapePatches, ChangedStoriesTargetTheirBodyOrCell) {
  ShapeRecord b = record("0", 2, pptx::ShapeKind::graphicFrame);
  // Two cells of one table, told apart by the row and column at the end of the id. Only the second
  // is edited, so one text body is expected, addressed as row 1, column 2.
  b.textStories = {story_of(b, "table:0:0", "a"), story_of(b, "table:1:2", "b")};
  ShapeRecord c = b;
  c.textStories[1] = story_of(c, "table:1:2", "changed");
  const w::ShapeUpdate update = update_of(c, b);
  ASSERT_EQ(update.text_bodies.size(), 1u);
  EXPECT_EQ(update.text_bodies[0].cell, (w::TableCellAddress{1, 2}));
  ASSERT_EQ(update.text_bodies[0].paragraphs.size(), 1u);
  EXPECT_EQ(update.text_bodies[0].paragraphs[0].runs[0].text, "changed");

  ShapeRecord text = record("1", 3);
  text.textStories = {story_of(text, "0", "x")};
  ShapeRecord typed = text;
  typed.textStories[0] = story_of(typed, "0", "xy");
  // Text in a shape's own body has no cell address. The shape's path is "1", so it resolves to the
  // second source node although it is the only record passed in.
  auto own = patches({typed}, {text}, {node(2), node(3)});
  EXPECT_EQ(std::get<w::UpdateShape>(own[0]).update.text_bodies[0].cell, std::nullopt);
  EXPECT_EQ(std::get<w::UpdateShape>(own[0]).source_index, 1u);

  // The first id belongs to a different slide, the second gives a row without a column, and the
  // third has a letter where the row should be. Each must be refused by name instead of landing in
  // some other body.
  const struct {
    std::string id;
    std::string message;
  } bad[] = {
      {"story:slide:9:9:shape:1:0", "could not write PPTX: story story:slide:9:9:shape:1:0 does not match its shape"},
      {"story:" + text.id + ":table:1", "could not write PPTX: story story:" + text.id + ":table:1 has no table address"},
      {"story:" + text.id + ":table:a:1", "could not write PPTX: story story:" + text.id + ":table:a:1 has no table address"},
  };
  for (const auto& c : bad) {
    ShapeRecord odd = text;
    odd.textStories[0].id = c.id;
    EXPECT_EQ(failure({odd}, {text}, {node(2), node(3)}), c.message) << c.id;
  }
}

TEST(ShapePatches, GroupMembersArePatchedAgainstTheSourceGroup) {
  ShapeRecord b = record("1", 5, pptx::ShapeKind::group);
  b.children = {record("1.0", 6), record("1.1", 7)};
  ShapeRecord c = b;
  // The first child is deleted and the second moved. It is now at place 0 of the list, but its id
  // still ends in "1.1", so its patch must name source child 1; using the list place would patch
  // the wrong shape.
  c.children = {b.children[1]};
  c.children[0].x = 1;
  const auto out = patches({c}, {b}, {node(2), group_node(5, {node(6), node(7)})});
  const auto& update = std::get<w::UpdateShape>(out[0]);
  EXPECT_EQ(update.source_index, 1u);
  ASSERT_EQ(update.update.children.size(), 1u);
  EXPECT_EQ(std::get<w::UpdateShape>(update.update.children[0]).source_index, 1u);
}

TEST(ShapePatches, ShapesThatLostTheirSourceFail) {
  ShapeRecord stray = record("0", 2);
  // Without a path at the end of the id there is no position to look up, even though the sourceId
  // matches the node.
  stray.id = "odd-id";
  EXPECT_EQ(failure({stray}, {stray}, {node(2)}), "could not write PPTX: shape odd-id has no source index");
  // Path "3" points past a source of one node. The last check has a valid position, but the node
  // there has id 9 and not 2. Both count as a different parse of the file, where patching by
  // position could change an unrelated shape.
  const ShapeRecord b = record("3", 2);
  EXPECT_EQ(failure({b}, {b}, {node(2)}),
            "could not write PPTX: shape slide:0:256:shape:3 no longer addresses source shape 2: this update was "
            "seeded by a different parse of the file and has to be re-seeded from it");
  EXPECT_NE(failure({record("0", 2)}, {record("0", 2)}, {node(9)}).find("no longer addresses source shape 2"), std::string::npos);
}

// A kept picture given image bytes by a peer carries them to the writer;
// the same bytes on a plain shape mean nothing to the package.
TEST(ShapePatches, NewImageBytesOfAKeptPictureReachTheUpdate) {
  const ShapeRecord b = record("0", 2, pptx::ShapeKind::picture);
  ShapeRecord c = b;
  c.pendingMedia = PendingMedia{"image/png", "aGVsbG8="};
  const w::ShapeUpdate update = update_of(c, b);
  ASSERT_TRUE(update.media);
  EXPECT_EQ(update.media->content_type, "image/png");
  EXPECT_EQ(update.media->bytes, "hello");
  // Comparing with an update that holds only media shows that the new bytes bring along no
  // geometry, fill or box.
  w::ShapeUpdate only_media;
  only_media.media = update.media;
  EXPECT_EQ(update, only_media);

  ShapeRecord shape = record("0", 2);
  const ShapeRecord plain = shape;
  shape.pendingMedia = c.pendingMedia;
  // The pending bytes make the records differ, so the shape is still planned as an update, but one
  // with nothing in it.
  EXPECT_EQ(update_of(shape, plain), w::ShapeUpdate{});

  c.pendingMedia->base64 = "not base64";
  EXPECT_EQ(failure({c}, {b}, {node(2)}).rfind("could not write PPTX: invalid pending image data: ", 0), 0u);
}

TEST(ShapePatches, NewShapesBecomeSpecs) {
  ShapeRecord text = record("5", 0);
  text.placeholder = pptx::Placeholder{};
  text.hidden = true;
  // Only the first story's paragraphs go into the spec, so one paragraph is expected and "second"
  // is not written.
  text.textStories = {story_of(text, "0", "first"), story_of(text, "1", "second")};
  text.adjustValues = {{"adj", 0.25}};
  auto spec = new_shape_spec(text);
  ASSERT_TRUE(spec.ok());
  ASSERT_TRUE(spec->paragraphs);
  ASSERT_EQ(spec->paragraphs->size(), 1u);
  EXPECT_EQ((*spec->paragraphs)[0].runs[0].text, "first");
  EXPECT_EQ(spec->geometry, "rect");
  EXPECT_EQ(spec->adjust_values, text.adjustValues);
  EXPECT_FALSE(spec->picture_bytes);

  ShapeRecord picture = record("6", 0, pptx::ShapeKind::picture);
  picture.geometry = "ellipse";
  picture.pendingMedia = PendingMedia{"image/png", "aGVsbG8="};
  auto image = new_shape_spec(picture);
  ASSERT_TRUE(image.ok());
  // The ellipse on the record is ignored: a new picture is given a plain rectangle, and its
  // decoded bytes travel in the spec.
  EXPECT_EQ(image->geometry, "rect");
  EXPECT_EQ(image->content_type, "image/png");
  EXPECT_EQ(*image->picture_bytes, "hello");

  // A group and a graphic frame cannot be created from a record, and a picture cannot be without
  // its image bytes. Each is refused with the shape's id, so the save stops instead of silently
  // dropping the shape.
  const struct {
    ShapeRecord shape;
    std::string message;
  } refused[] = {
      {record("7", 0, pptx::ShapeKind::group), "could not write PPTX: shape slide:0:256:shape:7 cannot be written as a new shape"},
      {record("8", 0, pptx::ShapeKind::graphicFrame),
       "could not write PPTX: shape slide:0:256:shape:8 cannot be written as a new shape"},
      {record("9", 0, pptx::ShapeKind::picture),
       "could not write PPTX: shape slide:0:256:shape:9 is a picture but carries no pending image data"},
  };
  for (const auto& c : refused) {
    auto out = new_shape_spec(c.shape);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(fmt_edit_error(out.error()), c.message);
  }
  // The same text as before without its closing "=". Seven characters are not a whole number of
  // base64 groups of four, and the decoder is strict about the padding.
  picture.pendingMedia->base64 = "aGVsbG8";
  auto broken = new_shape_spec(picture);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(fmt_edit_error(broken.error()).rfind("could not write PPTX: invalid pending image data: ", 0), 0u);
}

}  // namespace
}  // namespace vmq::edit

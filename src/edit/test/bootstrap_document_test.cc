/*
 * Turns hand-built packages into CRDT documents and checks the resulting rows, their key order and
 * their encoded bytes against literals. The data comes from `small_package`, and `bootstrapped`
 * runs it through `bootstrap_document` under the reserved client; tests that need a failure, a
 * deferred value or a prepared document call the bootstrap functions directly. Row contents are
 * read back through `row_in`, `keys_of` and the two local helpers. The expected ids and counts
 * follow from the fixture's layout, so a change there must be carried over here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "edit/bootstrap/package_text.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/session/fingerprint.h"
#include "edit/test/bootstrap_fixture.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

using testing::bootstrapped;
using testing::keys_of;
using testing::row_in;
using testing::small_package;
using Strings = std::vector<std::string>;

// The row's keys in the order they were written (by their items' clocks).
Strings write_order(const crdt::MapRef& row) {
  std::vector<std::pair<uint64_t, std::string>> stamped;
  // In a map, an item's `parent_sub` is the key it was written under. Clocks count per client, so
  // sorting by clock alone gives the true write order only while one client wrote the whole row,
  // as in a bootstrapped document.
  for (const crdt::Item* item : row.branch()->map.items()) stamped.emplace_back(item->id.clock, *item->parent_sub);
  // Pairs compare by clock first, and one client never uses a clock twice, so the key text never
  // decides the order.
  std::sort(stamped.begin(), stamped.end());
  Strings out;
  for (auto& [clock, key] : stamped) out.push_back(std::move(key));
  return out;
}

// A failed read becomes a marker string instead of an empty list, so a value of the wrong kind
// cannot satisfy an expectation of `Strings{}`.
Strings list(const crdt::MapRef& row, std::string_view key) {
  auto values = map_get_string_list(row, key);
  return values.ok() ? *values : Strings{"<not a list>"};
}

TEST(Bootstrap, WritesMetaKeys) {
  auto package = small_package();
  auto doc = bootstrapped(package);
  ASSERT_TRUE(doc);
  auto meta = doc->get_or_create_map(kMetaRoot);
  // This literal is alphabetical and pins which keys exist; it says nothing about the order they
  // were written in.
  EXPECT_EQ(keys_of(meta),
            (Strings{"commentFlavor", "fingerprint", "heightEmu", "packageJson", "schemaVersion", "widthEmu"}));
  // The write order is pinned separately because it decides each item's clock, and clocks are part
  // of the encoded update. Reordering the writes would change the bytes even though the map reads
  // the same.
  EXPECT_EQ(write_order(meta),
            (Strings{"schemaVersion", "fingerprint", "widthEmu", "heightEmu", "packageJson", "commentFlavor"}));
  EXPECT_EQ(meta.get("schemaVersion")->any, crdt::Any::number(2.2));
  EXPECT_EQ(meta.get("fingerprint")->any, crdt::Any::string(testing::kFingerprint));
  EXPECT_EQ(meta.get("widthEmu")->any, crdt::Any::number(9144000));
  EXPECT_EQ(meta.get("heightEmu")->any, crdt::Any::number(6858000));
  // Only the kind is checked here; the text itself is compared with `write_package_text` in the
  // shared package test.
  EXPECT_EQ(meta.get("packageJson")->any.kind(), crdt::Any::Kind::Bytes);
  EXPECT_EQ(meta.get("commentFlavor")->any, crdt::Any::string("legacy"));

  package.comment_flavor = pptx::CommentFlavor::Modern;
  // The flavor is read from the package on each bootstrap, so a second document from the changed
  // package shows the other string.
  auto modern = bootstrapped(package);
  EXPECT_EQ(modern->get_or_create_map(kMetaRoot).get("commentFlavor")->any, crdt::Any::string("modern"));
}

TEST(Bootstrap, WritesSlideRowsInOrder) {
  auto doc = bootstrapped(small_package());
  ASSERT_TRUE(doc);
  auto order = slide_order(*doc);
  ASSERT_TRUE(order.ok());
  // A slide id joins the slide's zero-based position and its presentation id: the second slide,
  // with id 300, becomes "slide:1:300".
  EXPECT_EQ(array_strings(*order), (Strings{"slide:0:256", "slide:1:300"}));

  auto first = row_in(*doc, kSlidesRoot, "slide:0:256");
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(keys_of(first), (Strings{"id", "layoutPartPath", "name", "notes", "shapes", "sourcePartPath"}));
  EXPECT_EQ(write_order(first), (Strings{"id", "sourcePartPath", "layoutPartPath", "name", "notes", "shapes"}));
  EXPECT_EQ(map_get_string(first, "notes"), "Speak slowly");
  // The list holds top-level shapes only, numbered by position. The group at position 3 counts
  // once, and its members are found through its own "children" list.
  EXPECT_EQ(array_strings(*slide_shape_order(first)),
            (Strings{"slide:0:256:shape:0", "slide:0:256:shape:1", "slide:0:256:shape:2", "slide:0:256:shape:3"}));

  // No layout, name or notes: those keys are left out.
  auto second = row_in(*doc, kSlidesRoot, "slide:1:300");
  EXPECT_EQ(keys_of(second), (Strings{"id", "shapes", "sourcePartPath"}));
}

TEST(Bootstrap, WritesShapeRowsByKind) {
  auto doc = bootstrapped(small_package());
  ASSERT_TRUE(doc);
  auto title = row_in(*doc, kShapesRoot, "slide:0:256:shape:0");
  // The title has no "hidden" key, while the picture below, whose header sets the flag, does.
  EXPECT_EQ(keys_of(title), (Strings{"adjustValuesJson", "children", "fillJson", "flipH", "flipV", "geometry",
                                     "height", "id", "kind", "name", "placeholderJson", "rotationDeg", "sourceId",
                                     "textStories", "width", "x", "y"}));
  EXPECT_EQ(write_order(title), (Strings{"id", "sourceId", "name", "x", "y", "width", "height", "rotationDeg",
                                         "flipH", "flipV", "placeholderJson", "kind", "geometry",
                                         "adjustValuesJson", "fillJson", "textStories", "children"}));
  // The fixture gives the title the geometry "roundRect" and no values of its own, so this number
  // is the preset's default, 16667 out of 100000, written as a fraction.
  EXPECT_EQ(map_get_string(title, "adjustValuesJson"), R"({"adj":0.16667})");
  // Unset placeholder fields are written as explicit nulls. The fill below behaves differently:
  // its unset third member leaves no trace in the JSON.
  EXPECT_EQ(map_get_string(title, "placeholderJson"),
            R"({"placeholderType":"title","index":null,"orientation":null,"size":null})");
  EXPECT_EQ(map_get_string(title, "fillJson"), R"({"type":"solid","color":{"rgb":"FF0000"}})");
  // "sourceId" keeps the shape's number from the package, here the 2 passed to `text_shape`,
  // whereas "id" is built from the shape's position.
  EXPECT_EQ(title.get("sourceId")->any, crdt::Any::number(2));
  // A shape's text story id is "story:", the shape id and a trailing ":0".
  EXPECT_EQ(list(title, "textStories"), (Strings{"story:slide:0:256:shape:0:0"}));
  EXPECT_EQ(list(title, "children"), Strings{});

  auto picture = row_in(*doc, kShapesRoot, "slide:0:256:shape:1");
  EXPECT_EQ(keys_of(picture), (Strings{"blipEffectsJson", "children", "flipH", "flipV", "geometry", "height",
                                       "hidden", "id", "kind", "mediaPartPath", "name", "rotationDeg", "sourceId",
                                       "textStories", "width", "x", "y"}));
  EXPECT_EQ(map_get_string(picture, "blipEffectsJson"), R"([{"type":"grayscale"}])");
  EXPECT_EQ(picture.get("hidden")->any, crdt::Any::boolean(true));

  auto table = row_in(*doc, kShapesRoot, "slide:0:256:shape:2");
  EXPECT_EQ(map_get_string(table, "kind"), "graphicFrame");
  Strings cells;
  // Cells are expected row by row, so the column index changes fastest. A column-first walk would
  // give the same six ids but fail the comparison.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) cells.push_back(table_cell_story_id("slide:0:256:shape:2", r, c));
  EXPECT_EQ(list(table, "textStories"), cells);
  // The expected list comes from `table_cell_story_id`, so one literal pins the format too: index
  // 4 in rows of three is row 1, cell 1.
  EXPECT_EQ(cells[4], "story:slide:0:256:shape:2:table:1:1");

  auto chart = row_in(*doc, kShapesRoot, "slide:1:300:shape:0");
  EXPECT_EQ(map_get_string(chart, "graphicJson"),
            R"({"type":"chart","relationshipId":"rId5","partPath":"ppt/charts/chart1.xml"})");
  // A frame without text still carries the list, only empty.
  EXPECT_EQ(list(chart, "textStories"), Strings{});
  EXPECT_FALSE(chart.contains("adjustValuesJson"));
}

TEST(Bootstrap, NestsGroupsByIndexPath) {
  auto doc = bootstrapped(small_package());
  ASSERT_TRUE(doc);
  auto outer = row_in(*doc, kShapesRoot, "slide:0:256:shape:3");
  EXPECT_EQ(map_get_string(outer, "geometry"), "group");
  // A member's id is its group's id plus a dot and its index, so the second member of "shape:3" is
  // "shape:3.1", and that group's first member is "shape:3.1.0".
  EXPECT_EQ(list(outer, "children"), (Strings{"slide:0:256:shape:3.0", "slide:0:256:shape:3.1"}));
  auto inner = row_in(*doc, kShapesRoot, "slide:0:256:shape:3.1");
  EXPECT_EQ(list(inner, "children"), (Strings{"slide:0:256:shape:3.1.0"}));
  // A shape whose geometry has no defaults and no own values: "{}".
  auto leaf = row_in(*doc, kShapesRoot, "slide:0:256:shape:3.1.0");
  EXPECT_EQ(map_get_string(leaf, "adjustValuesJson"), "{}");
  // Slide 0 gives seven rows: four top-level shapes, two group members and one nested leaf. The
  // chart on slide 1 is the eighth.
  EXPECT_EQ(doc->get_or_create_map(kShapesRoot).size(), 8u);
}

TEST(Bootstrap, WritesStoriesWithMarks) {
  auto doc = bootstrapped(small_package());
  ASSERT_TRUE(doc);
  auto stories = doc->get_or_create_map(kStoriesRoot);
  // Title, table cells, the group's two text shapes.
  EXPECT_EQ(stories.size(), 1u + 6u + 2u);
  auto title = stories.get("story:slide:0:256:shape:0:0");
  ASSERT_TRUE(title && title->is_shared());
  // Runs join with nothing between them: "Hello" is 5 and " world" is 6, which makes 11, and one
  // mark for each of the two paragraphs brings the length to 13.
  crdt::TextRef text(doc.get(), title->branch);
  // "Hello world", a mark, an empty paragraph's mark.
  EXPECT_EQ(text.length(), 13u);
  auto empty = stories.get("story:slide:0:256:shape:3.1.0:0");
  // This shape was built with no paragraphs at all, yet its story has length 1: an empty text body
  // still gets one paragraph mark.
  EXPECT_EQ(crdt::TextRef(doc.get(), empty->branch).length(), 1u);
}

TEST(Bootstrap, WritesCommentRows) {
  auto doc = bootstrapped(small_package());
  ASSERT_TRUE(doc);
  auto comments = doc->get_or_create_map(kCommentsRoot);
  // c2's slide is unknown: no row, but the later positions still count it.
  EXPECT_EQ(keys_of(comments), (Strings{"comment:0:c1", "comment:2:c3", "comment:3:c4"}));
  auto first = row_in(*doc, kCommentsRoot, "comment:0:c1");
  // "created" is present because the fixture sets it on this comment alone, and "parentId" is
  // absent because the comment is not a reply.
  EXPECT_EQ(keys_of(first),
            (Strings{"author", "created", "id", "initials", "resolved", "slideId", "text", "x", "y"}));
  EXPECT_EQ(write_order(first),
            (Strings{"id", "slideId", "author", "initials", "text", "created", "x", "y", "resolved"}));
  // The comment stores only the author id "0"; the name is looked up among the package's comment
  // authors.
  EXPECT_EQ(map_get_string(first, "author"), "Ada");
  // The package names the slide by part path, and the row holds the id of the slide row with that
  // path.
  EXPECT_EQ(map_get_string(first, "slideId"), "slide:0:256");
  EXPECT_EQ(first.get("x")->any, crdt::Any::number(1587));
  auto reply = row_in(*doc, kCommentsRoot, "comment:2:c3");
  // The package's parent "c1" is translated to the parent's row id, including its position prefix.
  EXPECT_EQ(map_get_string(reply, "parentId"), "comment:0:c1");
  EXPECT_EQ(map_get_bool(reply, "resolved"), true);
  // A parent that names no comment is left out; "Resolved" is not "resolved".
  auto orphan = row_in(*doc, kCommentsRoot, "comment:3:c4");
  EXPECT_FALSE(orphan.contains("parentId"));
  EXPECT_EQ(map_get_bool(orphan, "resolved"), false);
  EXPECT_EQ(map_get_string(orphan, "slideId"), "slide:1:300");
}

TEST(Bootstrap, EmptyPackageStillWritesEveryRoot) {
  // A default package has no slides, shapes or comments, so what the document holds comes from
  // bootstrap itself.
  pptx::PptxPackage package;
  auto doc = bootstrapped(package);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->get_or_create_map(kMetaRoot).size(), 6u);
  for (auto root : {kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot}) {
    // `find_root` has to run first: `get_or_create_map` on the next line would create a missing
    // root and hide its absence.
    EXPECT_NE(doc->find_root(root), nullptr) << root;
    EXPECT_EQ(doc->get_or_create_map(root).size(), 0u) << root;
  }
  EXPECT_EQ(doc->get_or_create_array(kSlideOrderRoot).length(), 0u);
}

TEST(Bootstrap, RepeatedBootstrapsGiveIdenticalUpdates) {
  auto package = small_package();
  auto first = bootstrapped(package);
  auto second = bootstrapped(package);
  ASSERT_TRUE(first && second);
  // Equal bytes need the same client id, the same write order and the same values in both runs.
  std::string a = crdt::encode_state_as_update(*first);
  EXPECT_EQ(a, crdt::encode_state_as_update(*second));
  // Every item is the reserved client's.
  auto sv = first->state_vector();
  ASSERT_EQ(sv.size(), 1u);
  EXPECT_EQ(sv.begin()->first, kBootstrapClientId);
}

// A shared package's text is left to the first read of "packageJson"; the
// document encodes byte for byte as the one given the text at once, and
// reads the same text.
TEST(Bootstrap, SharedPackageDefersItsTextToTheSameBytes) {
  auto package = std::make_shared<const pptx::PptxPackage>(small_package());
  // Passing the package by reference picks the overload that writes the text immediately; the
  // shared pointer further down picks the deferring one.
  auto eager = bootstrapped(*package);
  ASSERT_TRUE(eager);
  crdt::Doc deferred(kBootstrapClientId);
  // `bootstrap_document` returns an error when it fails and an empty optional when it succeeds,
  // hence the inverted check.
  ASSERT_FALSE(bootstrap_document(deferred, package, testing::kFingerprint).has_value());
  auto meta = deferred.get_or_create_map(kMetaRoot);
  EXPECT_EQ(write_order(meta), write_order(eager->get_or_create_map(kMetaRoot)));
  EXPECT_EQ(crdt::encode_state_as_update(deferred), crdt::encode_state_as_update(*eager));
  const std::string* text = meta.get_bytes("packageJson");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, write_package_text(*package));
  EXPECT_EQ(*text, *eager->get_or_create_map(kMetaRoot).get_bytes("packageJson"));
}

// Left to the source bytes, the fingerprint is their SHA-256, hashed on the
// first read; the document encodes as one given the hash at once.
TEST(Bootstrap, SourceFingerprintIsTheHashOfTheSourceBytes) {
  pptx::PptxPackage source = small_package();
  // The bytes need not form a readable deck, since this test only hashes them. They are set before
  // the package moves into a pointer to const, after which it cannot be changed.
  source.source_bytes = opc::SharedBytes(std::string("PK\x03\x04 not a real deck"));
  auto package = std::make_shared<const pptx::PptxPackage>(std::move(source));
  const std::string hash = source_fingerprint(package->source_bytes.span());
  crdt::Doc given(kBootstrapClientId);
  ASSERT_FALSE(bootstrap_document(given, *package, hash).has_value());
  crdt::Doc deferred(kBootstrapClientId);
  ASSERT_FALSE(bootstrap_document_of_source(deferred, package).has_value());
  auto meta = deferred.get_or_create_map(kMetaRoot);
  EXPECT_EQ(write_order(meta), write_order(given.get_or_create_map(kMetaRoot)));
  EXPECT_EQ(crdt::encode_state_as_update(deferred), crdt::encode_state_as_update(given));
  ASSERT_NE(meta.get_any("fingerprint"), nullptr);
  EXPECT_EQ(meta.get_any("fingerprint")->as_string(), hash);
  // SHA-256 gives 32 bytes, which is 64 characters in hex.
  EXPECT_EQ(hash.size(), 64u);
}

TEST(Bootstrap, UpdateDecodesIntoTheSameRows) {
  auto scratch = bootstrapped(small_package());
  ASSERT_TRUE(scratch);
  std::string update = crdt::encode_state_as_update(*scratch);
  // The copy has a client id of its own, so the rows must arrive from the update and not depend on
  // who holds the document.
  crdt::Doc copy(7);
  ASSERT_FALSE(hydrate_document(copy, update).has_value());
  for (auto root : {kMetaRoot, kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot}) {
    // `to_any` compares plain values with nested content, so the two documents need not share item
    // objects.
    EXPECT_EQ(copy.get_or_create_map(root).to_any(), scratch->get_or_create_map(root).to_any()) << root;
  }
  EXPECT_EQ(copy.get_or_create_array(kSlideOrderRoot).to_any(),
            scratch->get_or_create_array(kSlideOrderRoot).to_any());
}

TEST(Bootstrap, RefusesTreesTooDeepToReadBack) {
  pptx::PptxPackage package = small_package();
  pptx::ShapeNode node = testing::text_shape(99, {});
  // Each pass wraps the tree built so far in one more group. After 128 passes the leaf lies at
  // level 129, one past the limit.
  for (int level = 0; level < 128; ++level) node = testing::group(100 + level, {std::move(node)});
  package.slides[1].shapes.push_back(std::move(node));
  crdt::Doc doc(kBootstrapClientId);
  auto failed = bootstrap_document(doc, package, testing::kFingerprint);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(fmt_edit_error(*failed), "invalid deck state: shape nesting exceeds 128 levels");
}

TEST(Bootstrap, RefusesRootsOfAnotherType) {
  crdt::Doc doc(kBootstrapClientId);
  // Claiming the name as an array first leaves bootstrap without a map under it, which it reports
  // as a missing root.
  doc.get_or_create_array(kShapesRoot);
  auto failed = bootstrap_document(doc, small_package(), testing::kFingerprint);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(fmt_edit_error(*failed), "invalid deck state: missing pptx:shapes");
}

}  // namespace
}  // namespace vmq::edit

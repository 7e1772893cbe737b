/*
 * Tests reading a deck snapshot out of a document that bootstrap filled from a package, and the
 * gate that gets the package back from the document's own meta. The fixture holds the package and
 * its document; a case damages the document inside a transaction, then compares snapshot_deck,
 * snapshot_slides or package_from_meta with fixed records and error texts. Tables of damages
 * bootstrap a new document for each row, because one damage left in place would hide the next. Two
 * further groups check the frames that placeholders take from a layout, and reading through an
 * assembled session.
 */
#include <gtest/gtest.h>

#include <functional>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::bootstrapped;
using testing::row_in;
using testing::small_package;
using Strings = std::vector<std::string>;

// Lists the given level alone: a group contributes its own id and its children are not visited.
Strings shape_ids(const std::vector<ShapeRecord>& shapes) {
  Strings out;
  for (const auto& shape : shapes) out.push_back(shape.id);
  return out;
}

class Snapshot : public ::testing::Test {
 protected:
  // Members are initialized in the order they are declared, so package has to stand before doc,
  // which is bootstrapped from it.
  pptx::PptxPackage package = small_package();
  std::unique_ptr<crdt::Doc> doc = bootstrapped(package);

  // The transaction ends when this function returns, so a snapshot taken after the call reads a
  // finished change. Reading inside the callback would see it half done.
  template <typename Edit>
  void edit(Edit change) {
    auto txn = doc->transact();
    change(*txn);
  }
  // Gives success a text of its own, so one table can hold both accepted and refused values.
  std::string meta_failure() {
    auto checked = package_from_meta(*doc, &package);
    return checked.ok() ? "<ok>" : fmt_edit_error(checked.error());
  }
};

TEST_F(Snapshot, ListsTheDeckAsThePackageHoldsIt) {
  auto snapshot = snapshot_deck(*doc, package);
  ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
  EXPECT_EQ(snapshot->widthEmu, 9144000);
  EXPECT_EQ(snapshot->heightEmu, 6858000);
  ASSERT_EQ(snapshot->slides.size(), 2u);
  const SlideRecord& first = snapshot->slides[0];
  // Slide ids join the position in the deck and the sldId: position 0 and 256 here, position 1 and
  // 300 for the second slide. Shape ids add the shape's position on the slide.
  EXPECT_EQ(first.id, "slide:0:256");
  EXPECT_EQ(first.sourcePartPath, "ppt/slides/slide1.xml");
  EXPECT_EQ(first.layoutPartPath, "ppt/slideLayouts/slideLayout1.xml");
  EXPECT_EQ(first.name, "Intro");
  EXPECT_EQ(first.notes, "Speak slowly");
  EXPECT_EQ(shape_ids(first.shapes),
            (Strings{"slide:0:256:shape:0", "slide:0:256:shape:1", "slide:0:256:shape:2", "slide:0:256:shape:3"}));
  // Shape by shape the records follow the package's headers and texts.
  for (size_t k = 0; k < first.shapes.size(); ++k) {
    const auto& header = package.slides[0].shapes[k].header();
    EXPECT_EQ(first.shapes[k].sourceId, header.id);
    EXPECT_EQ(first.shapes[k].name, header.name);
    EXPECT_EQ(first.shapes[k].x, header.transform.x);
    EXPECT_EQ(first.shapes[k].width, header.transform.width);
  }
  // Index 5 is cell r1c2 when cells are counted from zero, row by row, in rows of three: 1 * 3 +
  // 2.
  EXPECT_EQ(first.shapes[2].textStories[5].paragraphs[0].runs[0].text, "r1c2");
  EXPECT_EQ(first.shapes[3].children[0].textStories[0].paragraphs[0].runs[0].text, "inner");
  // A slide without notes reads as empty text, not as a failure.
  EXPECT_EQ(snapshot->slides[1].notes, "");
  EXPECT_EQ(snapshot->commentFlavor, pptx::CommentFlavor::Legacy);
  ASSERT_EQ(snapshot->comments.size(), 3u);

  // A second read must equal the first, so reading may not depend on anything the first read left
  // behind.
  auto again = snapshot_deck(*doc, package);
  EXPECT_TRUE(again.ok() && *again == *snapshot);
}

TEST_F(Snapshot, PassesOverRepeatsAndMissingRows) {
  edit([&](crdt::Transaction& txn) {
    // A repeat, a non-string, and a slide whose row a peer deleted.
    doc->get_or_create_array(kSlideOrderRoot)
        .push(txn, {Any::string("slide:0:256"), Any::number(4), Any::string("slide:7:1")});
    // The same for shapes: shape:9 has no row and shape:0 is listed already, so the slide still
    // shows a single shape.
    auto order = slide_shape_order(row_in(*doc, kSlidesRoot, "slide:1:300"));
    order->push(txn, {Any::string("slide:1:300:shape:9"), Any::string("slide:1:300:shape:0")});
  });
  auto snapshot = snapshot_deck(*doc, package);
  ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
  ASSERT_EQ(snapshot->slides.size(), 2u);
  EXPECT_EQ(shape_ids(snapshot->slides[1].shapes), Strings{"slide:1:300:shape:0"});

  // The index counts the slides that remain after passing over, not the entries of the order
  // array: that array now has five entries, yet the length in the error below is 2.
  auto at = snapshot_slides(*doc, package, 1);
  ASSERT_TRUE(at.ok());
  EXPECT_EQ(at->slide.id, "slide:1:300");
  EXPECT_EQ(at->widthEmu, 9144000);
  auto past = snapshot_slides(*doc, package, 2);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(fmt_edit_error(past.error()), "index 2 is outside length 2");
  // 2^40 does not fit in 32 bits. The error shows it capped at 2^32 - 1; cut to its low 32 bits it
  // would be 0 and return the first slide.
  auto far = snapshot_slides(*doc, package, uint64_t{1} << 40);
  EXPECT_EQ(fmt_edit_error(far.error()), "index 4294967295 is outside length 2");
}

TEST_F(Snapshot, NotesFallBackToThePackageSlide) {
  // With the key gone from the row, the notes come from the package slide that sourcePartPath
  // names. The second edit removes that path as well, while notes is still missing, so no slide is
  // left to ask and the result is empty.
  edit([&](crdt::Transaction& txn) { row_in(*doc, kSlidesRoot, "slide:0:256").remove(txn, "notes"); });
  EXPECT_EQ(snapshot_deck(*doc, package)->slides[0].notes, "Speak slowly");
  edit([&](crdt::Transaction& txn) { row_in(*doc, kSlidesRoot, "slide:0:256").remove(txn, "sourcePartPath"); });
  EXPECT_EQ(snapshot_deck(*doc, package)->slides[0].notes, "");
}

TEST_F(Snapshot, OneBrokenRowFailsTheWholeSnapshot) {
  struct Case {
    const char* name;
    std::function<void(crdt::Transaction&)> change;
    const char* text;
  };
  const Case cases[] = {
      {"slide row not a map",
       [&](crdt::Transaction& txn) {
         // A listed slide with no row is passed over, but a row that exists and is not a map is an
         // error. Both writes are needed: the order makes the reader look the row up.
         doc->get_or_create_array(kSlideOrderRoot).push(txn, {Any::string("slide:7:1")});
         doc->get_or_create_map(kSlidesRoot).set(txn, "slide:7:1", Any::string("x"));
       },
       "invalid deck state: missing slide slide:7:1"},
      {"slide without shape order",
       [&](crdt::Transaction& txn) { row_in(*doc, kSlidesRoot, "slide:1:300").set(txn, "shapes", Any::string("x")); },
       "invalid deck state: slide has no shape order"},
      {"broken shape",
       [&](crdt::Transaction& txn) {
         // The id leads down through groups: shape 3, its child 1, that child's child 0. A fault
         // this deep still fails the whole deck.
         row_in(*doc, kShapesRoot, "slide:0:256:shape:3.1.0").set(txn, "kind", Any::string("blob"));
       },
       "invalid deck state: unknown shape kind blob"},
      {"width lost",
       [&](crdt::Transaction& txn) { doc->get_or_create_map(kMetaRoot).remove(txn, "widthEmu"); },
       "invalid deck state: missing number widthEmu"},
  };
  for (const auto& c : cases) {
    // The changes look doc up when they run, so they act on the document made here and not on the
    // one that existed when the table was built.
    doc = bootstrapped(package);
    edit(c.change);
    auto snapshot = snapshot_deck(*doc, package);
    ASSERT_FALSE(snapshot.ok()) << c.name;
    EXPECT_EQ(fmt_edit_error(snapshot.error()), c.text) << c.name;
  }
}

TEST_F(Snapshot, MetaGateChecksWhatBootstrapWrote) {
  // The untouched document has to pass first; otherwise the refusals below would prove nothing
  // about the changed keys.
  EXPECT_EQ(meta_failure(), "<ok>");
  struct Case {
    const char* name;
    const char* key;
    Any value;  // undefined: remove the key
    const char* text;
  };
  // A version may be an integer or a floating-point number, and 1 is accepted as well as 2, but
  // 2.3 and any text are refused. For packageJson a value of the wrong kind is reported as
  // missing. Dimensions must be above zero, so 0 fails just as -5 does.
  const Case cases[] = {
      {"integer version", "schemaVersion", Any::integer(2), "<ok>"},
      {"version 1", "schemaVersion", Any::number(1.0), "<ok>"},
      {"version 2.3", "schemaVersion", Any::number(2.3), "invalid deck state: unsupported deck schema version"},
      {"version text", "schemaVersion", Any::string("2.2"), "invalid deck state: unsupported deck schema version"},
      {"no version", "schemaVersion", Any(), "invalid deck state: unsupported deck schema version"},
      {"no fingerprint", "fingerprint", Any(), "invalid deck state: missing fingerprint"},
      {"package as text", "packageJson", Any::string("{}"), "invalid deck state: missing package data"},
      {"zero width", "widthEmu", Any::number(0), "invalid deck state: slide dimensions must be positive"},
      {"negative height", "heightEmu", Any::integer(-5), "invalid deck state: slide dimensions must be positive"},
  };
  for (const auto& c : cases) {
    doc = bootstrapped(package);
    edit([&](crdt::Transaction& txn) {
      auto meta = doc->get_or_create_map(kMetaRoot);
      if (c.value.is_undefined()) {
        meta.remove(txn, c.key);
      } else {
        meta.set(txn, c.key, c.value);
      }
    });
    EXPECT_EQ(meta_failure(), c.text) << c.name;
  }
}

TEST_F(Snapshot, MetaGateChecksEveryStory) {
  // No shape lists story:x, so a read that follows slides to shapes to stories would not meet it;
  // the gate has to walk the stories root itself.
  edit([&](crdt::Transaction& txn) { doc->get_or_create_map(kStoriesRoot).set_map(txn, "story:x"); });
  EXPECT_EQ(meta_failure(), "invalid deck state: story story:x is not text");
  doc = bootstrapped(package);
  edit([&](crdt::Transaction& txn) {
    auto story = doc->get_or_create_map(kStoriesRoot).set_text(txn, "story:y");
    // A story's text must end in a pilcrow, and this one is written without it.
    story.insert(txn, 0, "no mark");
  });
  EXPECT_EQ(meta_failure(), "invalid deck state: story story:y has no final pilcrow");
  // A story a shape lists is checked by the snapshot read; a broken one
  // fails the gate just the same.
  doc = bootstrapped(package);
  std::string listed;
  edit([&](crdt::Transaction& txn) {
    auto stories = doc->get_or_create_map(kStoriesRoot);
    // Takes whichever story comes first, so the expected message is put together from its id.
    listed = stories.entries().front().first;
    crdt::TextRef story(doc.get(), stories.get(listed)->branch);
    // The pilcrow is still in the text, but no longer last: the check is about the final position,
    // not about presence.
    story.insert(txn, story.length(), "after the mark");
  });
  EXPECT_EQ(meta_failure(), "invalid deck state: story " + listed + " has no final pilcrow");
}

TEST_F(Snapshot, MetaGateNeedsTheRoots) {
  // A document without any roots fails on the meta root, before slides or stories are looked at.
  crdt::Doc empty(3);
  auto checked = package_from_meta(empty, &package);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(fmt_edit_error(checked.error()), "invalid deck state: missing pptx:meta");
}

}  // namespace
}  // namespace vmq::edit

namespace vmq::edit {
namespace {

// A shape inherits a frame when it has a placeholder that the layout also has and no frame of its
// own. The title meets both conditions, shape 1 keeps its own frame, and the group's inner shape
// has zero height but no placeholder. The package must be changed before bootstrap, since the
// document is filled from it.
TEST(SnapshotFrames, SizelessPlaceholdersTakeTheLayoutFrame) {
  auto package = testing::small_package();
  pptx::SlideLayout layout;
  layout.part_path = "ppt/slideLayouts/slideLayout1.xml";
  pptx::Shape layout_title;
  layout_title.header = testing::header(9, "Layout title", 777, 5000);
  // The type title is what pairs this shape with the slide's title; their ids and names play no
  // part in the expected result.
  layout_title.header.placeholder = pptx::Placeholder{"title", std::nullopt, std::nullopt, std::nullopt};
  layout.shapes.push_back(layout_title);
  package.layouts.push_back(layout);
  // The slide's title keeps its placeholder but loses its frame (a shape
  // whose own node keeps an offset inherits nothing); the group's inner
  // shape has no size and no placeholder.
  auto& title = std::get<pptx::Shape>(package.slides[0].shapes[0]);
  title.header.transform = pptx::ShapeTransform{};
  auto& group = std::get<pptx::GroupShape>(package.slides[0].shapes[3]);
  group.children[0] = testing::text_shape(6, {});
  std::get<pptx::Shape>(group.children[0]).header.transform.height = 0;

  auto doc = testing::bootstrapped(package);
  auto snapshot = snapshot_deck(*doc, package);
  ASSERT_TRUE(snapshot.ok()) << fmt_edit_error(snapshot.error());
  const auto& shapes = snapshot->slides[0].shapes;
  ASSERT_TRUE(shapes[0].inherited.has_value());
  EXPECT_EQ(shapes[0].inherited->x, 777);
  EXPECT_EQ(shapes[0].inherited->width, 5000);
  EXPECT_FALSE(shapes[1].inherited.has_value());
  EXPECT_FALSE(shapes[3].children[0].inherited.has_value());
}

}  // namespace
}  // namespace vmq::edit

#include "edit/snapshot/session_snapshot.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

TEST(SessionSnapshot, ReadsAgainstTheSessionsPackage) {
  auto package = std::make_shared<const pptx::PptxPackage>(testing::small_package());
  // The content is bootstrapped in one document and carried into the session's own document as an
  // encoded update.
  auto scratch = testing::bootstrapped(*package);
  auto doc = std::make_shared<crdt::Doc>(1);
  // hydrate_document returns an error when it fails, so having no value means success.
  ASSERT_FALSE(hydrate_document(*doc, crdt::encode_state_as_update(*scratch)).has_value());
  auto session = assemble_session(doc, 1, 0, package, 7);
  ASSERT_TRUE(session.ok()) << fmt_edit_error(session.error());
  auto deck = snapshot_deck(**session);
  ASSERT_TRUE(deck.ok());
  EXPECT_EQ(deck->slides.size(), 2u);
  auto second = snapshot_slides(**session, 1);
  ASSERT_TRUE(second.ok());
  // Reading one slide by index must give the same record as that slide has in the whole deck.
  EXPECT_EQ(second->slide, deck->slides[1]);
  EXPECT_EQ(second->index, 1u);
}

}  // namespace
}  // namespace vmq::edit

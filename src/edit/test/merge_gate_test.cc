// The merge gate read incrementally agrees with the whole-deck gate: after
// each kind of change it passes exactly when package_from_meta passes, with
// the same snapshot, and it reads again only what the change touched.
#include <gtest/gtest.h>

#include <functional>

#include "edit/rows/root_access.h"
#include "edit/test/bootstrap_fixture.h"
#include "edit/test/placeholder_package.h"
#include "edit/update/merge_gate.h"
#include "edit/update/touched_rows.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::bootstrapped;
using testing::row_in;
using testing::small_package;
using namespace testing::small_ids;

// The row's "graphicJson" written again with `text`, or as it is.
void write_graphic(crdt::Doc& d, crdt::Transaction& t, std::optional<std::string> text = std::nullopt) {
  crdt::MapRef row = row_in(d, kShapesRoot, kTable);
  // The row must already have this column, since the value is dereferenced unchecked. Writing the
  // same text back is still a change to the document, so a reader has to cope with a touched
  // column whose value is equal.
  if (!text) text = row.get("graphicJson")->any.as_string();
  row.set(t, "graphicJson", Any::string(*text));
}

// A bootstrapped small deck whose gate has read it whole, noting every
// change after that.
struct Gated {
  // Members are initialised in the order declared, and the document is built from the package, so
  // the package has to stay first.
  pptx::PptxPackage package;
  std::unique_ptr<crdt::Doc> doc;
  MergeGate gate;
  TouchedRows touched;

  explicit Gated(pptx::PptxPackage deck = small_package()) : package(std::move(deck)), doc(bootstrapped(package)) {
    // The first full read comes before the observer is registered, so neither the bootstrap nor
    // this read is noted as a change.
    EXPECT_TRUE(gate.read_all(*doc, package).ok());
    // The observer keeps a pointer to this object, so a Gated must stay where it was constructed.
    // Changes pile up in touched until a test clears it.
    doc->observe_after_transaction([this](const crdt::TransactionEvent& e) { note_transaction(touched, e); });
  }
  template <typename Change>
  void change(Change write) {
    // The transaction ends when txn goes out of scope, and the observer runs then. By the time
    // this method returns, touched describes the change.
    auto txn = doc->transact();
    write(*txn);
  }
};

struct Case {
  const char* name;
  std::function<void(crdt::Doc&, crdt::Transaction&)> change;
};

TEST(MergeGate, AgreesWithTheWholeDeckGateAfterEachKindOfChange) {
  // No case says whether its change should pass the gate. That is left to package_from_meta, so a
  // new case needs only a name and a change.
  const Case cases[] = {
      {"a shape moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "x", Any::number(5)); }},
      {"a story typed in",
       [](crdt::Doc& d, crdt::Transaction& t) { crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(kTitleStory)->branch).insert(t, 0, "Hi "); }},
      {"a story of a group member typed in",
       [](crdt::Doc& d, crdt::Transaction& t) { crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(kInnerStory)->branch).insert(t, 0, "x"); }},
      {"a table cell typed in",
       [](crdt::Doc& d, crdt::Transaction& t) {
         crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get("story:slide:0:256:shape:2:table:1:2")->branch)
             .insert(t, 0, "cell ");
       }},
      {"a table cell removed",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // The cell's story disappears while the table's row and graphic stay as they were, so the
         // change shows up in the stories alone.
         d.get_or_create_map(kStoriesRoot).remove(t, "story:slide:0:256:shape:2:table:0:0");
       }},
      {"a group member renamed",
       [](crdt::Doc& d, crdt::Transaction& t) {
         row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "name", Any::string("deep"));
       }},
      {"a group member broken",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // The broken row belongs to a member inside a group, so the slide has to be found through
         // the group and not from its own shape list.
         row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "kind", Any::string("blob"));
       }},
      {"a shape removed",
       [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kShapesRoot).remove(t, "slide:0:256:shape:1"); }},
      {"a shape listed before its row arrives",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // Adds an id to the slide's list with no row behind it, as happens when the two arrive
         // separately.
         slide_shape_order(row_in(d, kSlidesRoot, "slide:1:300"))->push(t, {Any::string("later")});
       }},
      {"a slide removed", [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kSlidesRoot).remove(t, "slide:1:300"); }},
      {"slides reordered",
       [](crdt::Doc& d, crdt::Transaction& t) {
         auto order = d.get_or_create_array(kSlideOrderRoot);
         // Taking out the first entry and adding slide:0:256 at the end is a move only while that
         // slide comes first in the deck.
         order.remove_range(t, 0, 1);
         order.push(t, {Any::string("slide:0:256")});
       }},
      {"a comment resolved",
       [](crdt::Doc& d, crdt::Transaction& t) {
         auto comments = d.get_or_create_map(kCommentsRoot);
         // Takes the first comment there is, so the deck must contain at least one.
         crdt::MapRef(&d, comments.entries().front().second.branch).set(t, "resolved", Any::boolean(true));
       }},
      {"the width lost", [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kMetaRoot).set(t, "widthEmu", Any::number(-1)); }},
      {"a shape kind broken",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "kind", Any::string("blob")); }},
      {"a story no longer text",
       [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kStoriesRoot).set(t, "story:loose", Any::number(1)); }},
      {"a story's last mark gone",
       [](crdt::Doc& d, crdt::Transaction& t) {
         crdt::TextRef text(&d, d.get_or_create_map(kStoriesRoot).get(kTitleStory)->branch);
         // Inserting at the full length puts text behind the story's closing mark, so the story no
         // longer ends with one.
         text.insert(t, text.length(), "after the mark");
       }},
      {"an unreferenced story typed in",
       [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kStoriesRoot).set_text(t, "story:loose").insert(t, 0, "x"); }},
      {"a table moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(9)); }},
      {"a placeholder's own size dropped",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // Both sides are set to zero, which leaves the placeholder with no size of its own and
         // lets an inherited frame come into play.
         row_in(d, kShapesRoot, kTitle).set(t, "width", Any::number(0));
         row_in(d, kShapesRoot, kTitle).set(t, "height", Any::number(0));
       }},
      {"a shape hidden, turned and flipped",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // Four columns of one row change in a single transaction, so all of them have to be noted
         // and read.
         crdt::MapRef row = row_in(d, kShapesRoot, kTitle);
         row.set(t, "hidden", Any::boolean(true));
         row.set(t, "rotationDeg", Any::number(30));
         row.set(t, "flipH", Any::boolean(true));
         row.set(t, "flipV", Any::boolean(true));
       }},
      {"a shape's flags no longer flags",
       [](crdt::Doc& d, crdt::Transaction& t) {
         crdt::MapRef row = row_in(d, kShapesRoot, kTitle);
         // Strings stand where a flag and a number belong; the incremental read must treat the
         // wrong type exactly as the whole read does.
         row.set(t, "hidden", Any::string("yes"));
         row.set(t, "rotationDeg", Any::string("thirty"));
       }},
      {"a shape's x no integer",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "x", Any::string("left")); }},
      {"a shape's name removed", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).remove(t, "name"); }},
      {"a group member resized",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "width", Any::number(7)); }},
      {"a group member's y no integer",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "y", Any::number(0.5)); }},
      {"a shape renamed and given a column no reader knows",
       [](crdt::Doc& d, crdt::Transaction& t) {
         row_in(d, kShapesRoot, kTitle).set(t, "name", Any::string("Named"));
         // The unknown column is written next to a known one, so ignoring it must not cost the new
         // name.
         row_in(d, kShapesRoot, kTitle).set(t, "colour", Any::string("mauve"));
       }},
      {"a table's graphic written again", [](crdt::Doc& d, crdt::Transaction& t) { write_graphic(d, t); }},
      {"a table's graphic broken", [](crdt::Doc& d, crdt::Transaction& t) { write_graphic(d, t, "{"); }},
      {"a table moved and its graphic broken",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // A moved table can normally take its graphic over from the earlier record. Here the
         // graphic changed in the same transaction, so doing that would hide the broken text.
         row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(9));
         write_graphic(d, t, "{");
       }},
      {"a table moved and a cell typed in",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // The row and one of its cells change together, so the table may not take that cell's
         // story over from the record read before.
         row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(9));
         crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get("story:slide:0:256:shape:2:table:1:2")->branch)
             .insert(t, 0, "cell ");
       }},
      {"a group moved and a member's story typed in",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // The same for a group: its own row changed, and so did a story further down, which must
         // be read and not carried over.
         row_in(d, kShapesRoot, kGroup).set(t, "x", Any::number(9));
         crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(kInnerStory)->branch).insert(t, 0, "x");
       }},
      {"a group moved and a member's story removed",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // Here the member's story is gone, so carrying it over would bring removed text back into
         // the snapshot.
         row_in(d, kShapesRoot, kGroup).set(t, "x", Any::number(9));
         d.get_or_create_map(kStoriesRoot).remove(t, kInnerStory);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own deck and gate, so no change is read on top of another.
    Gated g;
    g.change([&](crdt::Transaction& txn) { c.change(*g.doc, txn); });
    EXPECT_FALSE(g.touched.empty());
    // With unknown false, the changes were traced to particular rows.
    EXPECT_FALSE(g.touched.unknown);
    auto incremental = g.gate.read_touched(*g.doc, g.package, g.touched);
    auto whole = package_from_meta(*g.doc, &g.package);
    // The message is built only when the two results differ, and then exactly one of them holds an
    // error, the one picked here.
    ASSERT_EQ(incremental.ok(), whole.ok()) << (whole.ok() ? fmt_edit_error(incremental.error())
                                                          : fmt_edit_error(whole.error()));
    if (whole.ok()) {
      // The result wraps a shared pointer, hence the two dereferences. When both reads fail, this
      // test is content with that and does not compare the errors.
      EXPECT_TRUE(**incremental == whole->snapshot);
    }
  }
}

// A slide lists an id whose row is missing (passed over); when a row comes
// under that id alone, the slide row itself unchanged, the slide is read
// again and the row is found wanting as the whole-deck read finds it.
TEST(MergeGate, ARowArrivingForAnIdTheSlideAlreadyListsIsRead) {
  Gated g;
  g.change([&](crdt::Transaction& txn) {
    slide_shape_order(row_in(*g.doc, kSlidesRoot, "slide:1:300"))->push(txn, {Any::string("later")});
  });
  ASSERT_TRUE(g.gate.read_touched(*g.doc, g.package, g.touched).ok());
  // Without this the slide from the first change would still be listed, and the check that no
  // slide was touched could not hold.
  g.touched.clear();
  // The row is a plain number where a map is expected, so it arrives and is found faulty at once.
  g.change([&](crdt::Transaction& txn) { g.doc->get_or_create_map(kShapesRoot).set(txn, "later", Any::number(3)); });
  EXPECT_EQ(g.touched.shapes, TouchedRows::Keys{"later"});
  // The change names only the shape. The gate therefore has to find the slide by the id it
  // remembers from its list, though that id had no row when the slide was read.
  EXPECT_TRUE(g.touched.slides.empty());
  auto incremental = g.gate.read_touched(*g.doc, g.package, g.touched);
  auto whole = package_from_meta(*g.doc, &g.package);
  ASSERT_FALSE(whole.ok());
  ASSERT_FALSE(incremental.ok());
  // Both reads must give the same error text, not merely fail together.
  EXPECT_EQ(fmt_edit_error(incremental.error()), fmt_edit_error(whole.error()));
}

// One gate through a run of changes, each read from what the last left: the
// slides a change reaches are found from what each slide read before, so a
// slide must still be found after its shapes were read again, moved or
// removed. A slide that keeps its number is the record it was.
TEST(MergeGate, FollowsARunOfChangesAndNumbersTheSlidesItReadAgain) {
  Gated g;
  // The order of the steps matters. The table is moved, renamed, typed in and moved again, so the
  // last move must carry over the cell's new text and not the text from the first read. The
  // title's width likewise goes to 0 and then to 500, so an inherited frame would have to appear
  // and go again.
  const Case run[] = {
      {"a shape renamed", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "name", Any::string("One")); }},
      {"a group member renamed",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "name", Any::string("deep")); }},
      {"a story of a group member typed in",
       [](crdt::Doc& d, crdt::Transaction& t) { crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(kInnerStory)->branch).insert(t, 0, "x"); }},
      {"a shape removed",
       [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kShapesRoot).remove(t, "slide:0:256:shape:1"); }},
      {"a shape listed before its row arrives",
       [](crdt::Doc& d, crdt::Transaction& t) { slide_shape_order(row_in(d, kSlidesRoot, "slide:1:300"))->push(t, {Any::string("later")}); }},
      {"the shape renamed again", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "name", Any::string("Two")); }},
      {"the member's story typed in again",
       [](crdt::Doc& d, crdt::Transaction& t) { crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(kInnerStory)->branch).insert(t, 0, "y"); }},
      {"slides reordered",
       [](crdt::Doc& d, crdt::Transaction& t) {
         auto order = d.get_or_create_array(kSlideOrderRoot);
         // After this step the slides have swapped places, so the later changes to slide:0:256
         // must find it at its new position.
         order.remove_range(t, 0, 1);
         order.push(t, {Any::string("slide:0:256")});
       }},
      {"the shape renamed after the move",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "name", Any::string("Three")); }},
      {"the table moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(9)); }},
      {"the table renamed", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTable).set(t, "name", Any::string("T")); }},
      {"a cell of the table typed in",
       [](crdt::Doc& d, crdt::Transaction& t) {
         crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get("story:slide:0:256:shape:2:table:1:2")->branch)
             .insert(t, 0, "cell ");
       }},
      {"the table moved again", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(10)); }},
      {"the group moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kGroup).set(t, "x", Any::number(9)); }},
      {"the group moved again", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kGroup).set(t, "x", Any::number(10)); }},
      {"the title's own size dropped",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "width", Any::number(0)); }},
      {"the title's own size given back",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "width", Any::number(500)); }},
      {"a group member hidden",
       [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, "slide:0:256:shape:3.1.0").set(t, "hidden", Any::boolean(true)); }},
  };
  // There is one number for each slide, in deck order. stamps[j] and before.slides[j] describe the
  // same slide throughout, so the two have to be replaced together at the end of a round.
  std::vector<uint64_t> stamps = g.gate.slide_stamps();
  DeckSnapshot before = package_from_meta(*g.doc, &g.package)->snapshot;
  ASSERT_EQ(stamps.size(), before.slides.size());
  size_t numbers_kept = 0;
  for (const auto& c : run) {
    SCOPED_TRACE(c.name);
    g.change([&](crdt::Transaction& txn) { c.change(*g.doc, txn); });
    auto incremental = g.gate.read_touched(*g.doc, g.package, g.touched);
    // Cleared after each read, so the next round is read from its own change alone.
    g.touched.clear();
    auto whole = package_from_meta(*g.doc, &g.package);
    // Unlike in the table of single changes, every step here must pass, because the next one
    // builds on its snapshot.
    ASSERT_TRUE(whole.ok());
    ASSERT_TRUE(incremental.ok()) << fmt_edit_error(incremental.error());
    EXPECT_TRUE(**incremental == whole->snapshot);
    // A slide that kept its number is the record it was.
    const std::vector<uint64_t> now = g.gate.slide_stamps();
    ASSERT_EQ(now.size(), whole->snapshot.slides.size());
    for (size_t i = 0; i < now.size(); ++i) {
      for (size_t j = 0; j < before.slides.size(); ++j) {
        // Slides are paired by id, since a reorder changes their positions. A pair with a new
        // number is skipped: it was read again, and its record may differ or not.
        if (before.slides[j].id != whole->snapshot.slides[i].id || stamps[j] != now[i]) continue;
        EXPECT_TRUE(before.slides[j] == whole->snapshot.slides[i]) << before.slides[j].id;
        ++numbers_kept;
      }
    }
    stamps = now;
    before = std::move(whole->snapshot);
  }
  // If no slide had ever kept its number, the comparison in the loop would never have run and the
  // test would have shown nothing.
  EXPECT_GT(numbers_kept, 0u);
}

TEST(MergeGate, KeepsTheSlidesAChangeDidNotReachAndLeavesAHeldSnapshotAlone) {
  Gated g;
  auto first = g.gate.read_all(*g.doc, g.package);  // held by the caller from here on
  ASSERT_TRUE(first.ok());
  // Points into the snapshot that first holds, so it is usable only until first is replaced.
  const SlideRecord* untouched = &(*first)->slides[1];
  // A copy of the name, so the later check does not compare the held snapshot with itself.
  const std::string name = (*first)->slides[0].shapes[0].name;
  g.change([&](crdt::Transaction& txn) { row_in(*g.doc, kShapesRoot, kTitle).set(txn, "name", Any::string("Renamed")); });
  EXPECT_EQ(g.touched.shapes, TouchedRows::Keys{kTitle});
  // Held by the caller: the new snapshot is a copy, the old one unchanged.
  auto second = g.gate.read_touched(*g.doc, g.package, g.touched);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ((*first)->slides[0].shapes[0].name, name);
  EXPECT_EQ((*second)->slides[0].shapes[0].name, "Renamed");
  // The comparison is by value, because the slide in the copied snapshot lives at another address.
  EXPECT_TRUE((*second)->slides[1] == *untouched);
  g.touched.clear();
  // Held by nobody else: the slides move into the next snapshot.
  first = EditResult<std::shared_ptr<const DeckSnapshot>>(std::shared_ptr<const DeckSnapshot>());
  // Once both results hold null pointers, the gate is the only holder left. The pointer taken into
  // the first snapshot is dangling from here on and is not used again.
  second = EditResult<std::shared_ptr<const DeckSnapshot>>(std::shared_ptr<const DeckSnapshot>());
  g.change([&](crdt::Transaction& txn) { row_in(*g.doc, kShapesRoot, kTitle).set(txn, "name", Any::string("Again")); });
  auto third = g.gate.read_touched(*g.doc, g.package, g.touched);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ((*third)->slides[0].shapes[0].name, "Again");
  EXPECT_TRUE(**third == package_from_meta(*g.doc, &g.package)->snapshot);
  g.touched.clear();
  // A table and a group read again take their graphic and stories over
  // from the held snapshot's records, which stay as they were.
  const DeckSnapshot held = **third;
  // The third result is still held here, so the gate may not move records out of it. Both rows
  // change in one transaction, which makes a table and a group take over their parts in a single
  // read.
  g.change([&](crdt::Transaction& txn) {
    row_in(*g.doc, kShapesRoot, kTable).set(txn, "x", Any::number(9));
    row_in(*g.doc, kShapesRoot, kGroup).set(txn, "x", Any::number(9));
  });
  auto fourth = g.gate.read_touched(*g.doc, g.package, g.touched);
  ASSERT_TRUE(fourth.ok());
  // Compares the held snapshot with the copy made before the change, so a graphic or story moved
  // out of it would show.
  EXPECT_TRUE(**third == held);
  EXPECT_TRUE(**fourth == package_from_meta(*g.doc, &g.package)->snapshot);
}

// Placeholders that inherit their frame while they have no size of their
// own: a change of the size alone shows or drops the inherited frame, in a
// group too, as the whole-deck read has it.
TEST(MergeGate, AResizedPlaceholderInheritsItsFrameAsTheWholeDeckReadHasIt) {
  using testing::kS1;
  using testing::shape_of;
  Gated g(testing::placeholder_package());
  // The title is the first child of the group that is shape 4 on the slide, hence the ".0".
  const std::string group_title = shape_of(kS1, 4) + ".0";
  auto resize = [](const std::string& id, const char* column, double value) {
    // Captures by value, because the id passed in is a temporary that is gone by the time the
    // stored change runs.
    return [=](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, id).set(t, column, Any::number(value)); };
  };
  // Joins two changes into one, so both columns are written in the same transaction.
  auto both = [](auto first, auto second) {
    return [=](crdt::Doc& d, crdt::Transaction& t) {
      first(d, t);
      second(d, t);
    };
  };
  // A size counts only when both sides are above zero. Dropping the title's size sets its width to
  // 0 and leaves the height at 50, and the group's title keeps a width of 3 with a height of 0;
  // both inherit again.
  const Case run[] = {
      {"the title given a size", both(resize(shape_of(kS1, 0), "width", 40), resize(shape_of(kS1, 0), "height", 50))},
      {"the title's size dropped", resize(shape_of(kS1, 0), "width", 0)},
      {"the body with an offset given a size",
       both(resize(shape_of(kS1, 2), "width", 9), resize(shape_of(kS1, 2), "height", 9))},
      {"the title in the group given a size", both(resize(group_title, "width", 3), resize(group_title, "height", 3))},
      {"the title in the group moved, its size dropped",
       both(resize(group_title, "x", 1), resize(group_title, "height", 0))},
  };
  for (const auto& c : run) {
    SCOPED_TRACE(c.name);
    g.change([&](crdt::Transaction& txn) { c.change(*g.doc, txn); });
    auto incremental = g.gate.read_touched(*g.doc, g.package, g.touched);
    g.touched.clear();
    auto whole = package_from_meta(*g.doc, &g.package);
    ASSERT_TRUE(whole.ok()) << fmt_edit_error(whole.error());
    ASSERT_TRUE(incremental.ok()) << fmt_edit_error(incremental.error());
    EXPECT_TRUE(**incremental == whole->snapshot);
  }
  // The run went through sized and sizeless frames alike.
  auto last = package_from_meta(*g.doc, &g.package);
  EXPECT_TRUE(last->snapshot.slides[0].shapes[0].inherited.has_value());
  // The body was given 9 by 9 and kept it, so it has a frame of its own and nothing is inherited.
  EXPECT_FALSE(last->snapshot.slides[0].shapes[2].inherited.has_value());
  EXPECT_TRUE(last->snapshot.slides[0].shapes[4].children[0].inherited.has_value());
}

// Which columns of a shape row a change lay under, and rows written whole.
TEST(MergeGate, NotesTheColumnsOfShapeRowsAChangeReached) {
  Gated g;
  // Two columns of one row and the removal of another share a transaction, so their notes have to
  // be kept apart by row.
  g.change([&](crdt::Transaction& txn) {
    row_in(*g.doc, kShapesRoot, kTable).set(txn, "x", Any::number(9));
    row_in(*g.doc, kShapesRoot, kTable).set(txn, "name", Any::string("T"));
    g.doc->get_or_create_map(kShapesRoot).remove(txn, "slide:0:256:shape:1");
  });
  EXPECT_TRUE(g.touched.shape_column_changed(kTable, "x"));
  EXPECT_TRUE(g.touched.shape_column_changed(kTable, "name"));
  EXPECT_FALSE(g.touched.shape_column_changed(kTable, "graphicJson"));
  EXPECT_FALSE(g.touched.shape_column_changed(kTitle, "graphicJson"));  // not touched at all
  // A removed row counts as touched as a whole, so any column of it is reported as changed, even
  // one that was never written.
  EXPECT_TRUE(g.touched.shape_column_changed("slide:0:256:shape:1", "graphicJson"));
  EXPECT_EQ(g.touched.whole_shapes, TouchedRows::Keys{"slide:0:256:shape:1"});
  // The earlier notes are not cleared, so this adds to them. The graphic was reported as unchanged
  // above and is now changed, although its text is the same.
  g.change([&](crdt::Transaction& txn) { write_graphic(*g.doc, txn); });
  EXPECT_TRUE(g.touched.shape_column_changed(kTable, "graphicJson"));
}

}  // namespace
}  // namespace vmq::edit

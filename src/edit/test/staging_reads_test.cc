// The parts of a staging's reads taken over instead of read again: stories
// the fork's changes left alone come from the planned-on snapshot, and the
// rehearsal passes over graphic-frame payloads whose text is the fork's.
// Either way a read must come out as reading everything afresh would.
#include <gtest/gtest.h>

#include <functional>

#include "edit/batch/fork_story_reads.h"
#include "edit/batch/rehearsal_graphics.h"
#include "edit/rows/graphic_parses.h"
#include "edit/snapshot/same_records.h"
#include "edit/test/bootstrap_fixture.h"
#include "edit/update/touched_rows.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

using crdt::Any;
using testing::bootstrapped;
using testing::row_in;
using testing::small_package;
using namespace testing::small_ids;

// The lookup is dereferenced unchecked, so the id must name a story that the bootstrapped document
// already holds.
crdt::TextRef story_in(crdt::Doc& d, const char* id) {
  return crdt::TextRef(&d, d.get_or_create_map(kStoriesRoot).get(id)->branch);
}

// Reads kSlide alone. Without earlier reads everything comes from the document, which makes that
// call the reference the others are compared with. The parses are new for each call, so no payload
// parsed in one read can serve another.
EditResult<SlideList> read_slide(crdt::Doc& d, const pptx::PptxPackage& package, const DeckSnapshot& base,
                                 const EarlierReads* earlier = nullptr) {
  GraphicParses parses;
  return read_touched_slides(d, package, base, {kSlide}, {}, parses, earlier);
}

// Each case changes a new document, then checks two things: which stories the earlier reads still
// offer, and that a slide read with their help equals one read without them. The second matters
// most, since a story wrongly kept would show up as a difference in the slide.
TEST(ForkStoryReads, ReadsAsAFreshReadAfterEachKindOfChange) {
  const struct {
    const char* name;
    std::function<void(crdt::Doc&, crdt::Transaction&)> change;
    std::vector<const char*> copied;      // stories handed out after the change
    std::vector<const char*> read_again;  // stories read afresh
  } cases[] = {
      {"nothing", [](crdt::Doc&, crdt::Transaction&) {}, {kTitleStory, kInnerStory, kCellStory}, {}},
      {"a story typed in", [](crdt::Doc& d, crdt::Transaction& t) { story_in(d, kTitleStory).insert(t, 0, "Hi "); },
       {kInnerStory, kCellStory}, {kTitleStory}},
      {"a cell story cut short",
       [](crdt::Doc& d, crdt::Transaction& t) { story_in(d, kCellStory).remove_range(t, 0, 1); },
       {kTitleStory, kInnerStory}, {kCellStory}},
      {"a run formatted",
       [](crdt::Doc& d, crdt::Transaction& t) {
         // Formatting leaves the text and its length as they were, so this case fails if only text
         // changes are noticed.
         story_in(d, kInnerStory).format(t, 0, 2, {{"italic", Any::boolean(true)}});
       },
       {kTitleStory, kCellStory}, {kInnerStory}},
      {"a story replaced whole",
       [](crdt::Doc& d, crdt::Transaction& t) { d.get_or_create_map(kStoriesRoot).set_text(t, kTitleStory); },
       {kInnerStory, kCellStory}, {kTitleStory}},
      {"a shape moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTitle).set(t, "x", Any::number(5)); },
       {kTitleStory, kInnerStory, kCellStory}, {}},
  };
  const pptx::PptxPackage package = small_package();
  for (const auto& c : cases) {
    auto doc = bootstrapped(package);
    auto base = snapshot_deck(*doc, package);
    ASSERT_TRUE(base) << c.name;
    // Created from the snapshot taken before the change, and hooked up before the transaction
    // starts, as a change that is not noted would leave an outdated story on offer.
    ForkStoryReads reads(*base, {kSlide});
    doc->observe_after_transaction([&reads](const crdt::TransactionEvent& e) { reads.note(e); });
    {
      // The observer runs after the transaction, so the block must close before the reads are
      // looked at.
      auto txn = doc->transact();
      c.change(*doc, *txn);
    }
    for (const char* id : c.copied) EXPECT_NE(reads.reads().story(id), nullptr) << c.name << " " << id;
    // A null story tells the reader to go to the document, so every story the case touched has to
    // come back null.
    for (const char* id : c.read_again) EXPECT_EQ(reads.reads().story(id), nullptr) << c.name << " " << id;
    EXPECT_EQ(reads.reads().story("story:slide:1:300:shape:0:0"), nullptr) << c.name;  // not on a read slide
    auto fresh = read_slide(*doc, package, *base);
    auto taken = read_slide(*doc, package, *base, &reads.reads());
    // Both reads must succeed or fail together, so a refusal cannot be hidden by a story taken
    // over.
    ASSERT_EQ(fresh.ok(), taken.ok()) << c.name;
    if (fresh) {
      ASSERT_EQ(fresh->size(), 1u);
      ASSERT_EQ(taken->size(), 1u);
      EXPECT_TRUE(same_slide_record((*fresh)[0], (*taken)[0])) << c.name;
    }
    // After giving up, even a story that no change touched is no longer offered.
    reads.give_up();
    EXPECT_EQ(reads.reads().story(kInnerStory), nullptr) << c.name;
  }
}

// Compares a rehearsal document with a fork of the same package. The two expected columns are
// independent: a payload may be read although the slides turn out equal, and may be passed over
// although the slides differ elsewhere.
TEST(RehearsalGraphics, PassesOverOnlyPayloadsOfTheForksText) {
  const pptx::PptxPackage package = small_package();
  const struct {
    const char* name;
    std::function<void(crdt::Doc&, crdt::Transaction&)> fork_change;
    bool passed;  // the table's payload passed over
    bool same;
  } cases[] = {
      {"the same rows", [](crdt::Doc&, crdt::Transaction&) {}, true, true},
      {"the same payload in another text",
       [](crdt::Doc& d, crdt::Transaction& t) {
         crdt::MapRef row = row_in(d, kShapesRoot, kTable);
         // A trailing space keeps the JSON value but changes the text. The payload is therefore
         // not passed over, yet the slides still compare as the same.
         row.set(t, "graphicJson", Any::string(row.get("graphicJson")->any.as_string() + " "));
       },
       false, true},
      {"another payload",
       [](crdt::Doc& d, crdt::Transaction& t) {
         std::string text;
         // A chart reference in place of the table changes both the text and the meaning, so
         // neither expectation holds.
         pptx::write_graphic_frame_data(pptx::ChartReference{"rId9", std::nullopt}, text);
         row_in(d, kShapesRoot, kTable).set(t, "graphicJson", Any::string(text));
       },
       false, false},
      {"the table moved", [](crdt::Doc& d, crdt::Transaction& t) { row_in(d, kShapesRoot, kTable).set(t, "x", Any::number(9)); },
       true, false},
  };
  for (const auto& c : cases) {
    auto rehearsal = bootstrapped(package);
    auto fork = bootstrapped(package);
    {
      auto txn = fork->transact();
      c.fork_change(*fork, *txn);
    }
    // Both documents are bootstrapped from one package, so a snapshot of the rehearsal serves as
    // the base for reading either.
    auto base = snapshot_deck(*rehearsal, package);
    ASSERT_TRUE(base) << c.name;
    auto fork_read = read_slide(*fork, package, *base);
    ASSERT_TRUE(fork_read) << c.name;
    SlideList fork_as_read;
    // Copied before same_slides is given the fork's read, so the check further down can tell
    // whether that read came out unchanged.
    fork_as_read.push_back((*fork_read)[0]);
    RehearsalGraphics graphics(*rehearsal, *fork);
    auto rehearsed = read_slide(*rehearsal, package, *base, &graphics.reads());
    ASSERT_TRUE(rehearsed) << c.name;
    // The position is fixed by the small package, and the assertion on the id guards it should the
    // package's shapes be reordered.
    const ShapeRecord& table = (*rehearsed)[0].shapes[2];
    ASSERT_EQ(table.id, kTable);
    // A payload passed over leaves the record's graphic empty, which is how the test sees that it
    // was not read.
    EXPECT_EQ(!table.graphic.has_value(), c.passed) << c.name;
    EXPECT_EQ(graphics.same_slides(*rehearsed, *fork_read), c.same) << c.name;
    // The fork's read holds its payloads again, as a fresh read compares.
    EXPECT_TRUE(same_slide_record((*fork_read)[0], fork_as_read[0])) << c.name;
    auto fresh = read_slide(*rehearsal, package, *base);
    ASSERT_TRUE(fresh) << c.name;
    // A full read of the rehearsal must lead to the same verdict, so the shortcut may save work
    // but not change the answer.
    EXPECT_EQ(same_slide_record((*fresh)[0], (*fork_read)[0]), c.same) << c.name;
  }
}

}  // namespace
}  // namespace vmq::edit

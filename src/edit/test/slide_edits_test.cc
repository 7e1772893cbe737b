/*
 * Tests inserting, deleting and moving slides through a local edit session. Each case opens a
 * fresh EditFixture, calls the edit functions and compares the returned SlideEdit, the slide order
 * and the rows with fixed values. Refused edits are checked by their exact error text and by a
 * document state equal to the one before. The object counter lives on in the session, even past a
 * refusal, so the order of calls within a test decides which ids later inserts get.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/ops/story_paragraphs.h"
#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/slide_edits/slide_edits.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;

constexpr auto L = OriginKind::Local;

// Three slides; the second has sldId 257, which is what client 1 mints as
// its 258th new object ("slide:1:257").
pptx::PptxPackage three_slides() {
  // The slide list is replaced whole so that the ids come out as position and sldId: entry 1 with
  // sldId 257 becomes slide:1:257.
  pptx::PptxPackage package = testing::small_package();
  package.presentation.slides = {{256, "rId2", "ppt/slides/slide1.xml"},
                                 {257, "rId3", "ppt/slides/slide2.xml"},
                                 {258, "rId4", "ppt/slides/slide3.xml"}};
  pptx::Slide third;
  third.part_path = "ppt/slides/slide3.xml";
  package.slides.push_back(third);
  // Gives insert_slide a layout it can find; a path the package does not hold is refused as
  // unknown.
  pptx::SlideLayout layout;
  layout.part_path = "ppt/slideLayouts/slideLayout1.xml";
  package.layouts.push_back(layout);
  return package;
}

// On failure this records a test failure and returns an empty list, so the caller's comparison
// goes on without reading a value that is not there.
std::vector<std::string> order_of(EditFixture& f) {
  auto ids = session_slide_ids(f.s());
  EXPECT_TRUE(ids.ok());
  return ids.ok() ? *ids : std::vector<std::string>{};
}

TEST(InsertSlide, AddsAnEmptySlide) {
  EditFixture f(three_slides());
  auto edit = insert_slide(f.s(), L, 0, std::string("ppt/slideLayouts/slideLayout1.xml"));
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  // An insert has no fromIndex. The id joins client 1 and object counter 0.
  EXPECT_EQ(*edit, (SlideEdit{"slide:1:0", std::nullopt, 0}));
  auto row = *get_slide_row(f.doc(), "slide:1:0");
  EXPECT_EQ(testing::keys_of(row), (std::vector<std::string>{"id", "layoutPartPath", "name", "shapes"}));
  // Three slides were there already, so the name says 4 although the slide sits at index 0.
  EXPECT_EQ(map_get_string(row, "name"), "Slide 4");
  EXPECT_EQ(order_of(f), (std::vector<std::string>{"slide:1:0", "slide:0:256", "slide:1:257", "slide:2:258"}));
  // The deck now has four slides, so index 4 equals the length and appends. Without a layout the
  // row lacks the layoutPartPath key altogether.
  auto appended = insert_slide(f.s(), L, 4, std::nullopt);
  EXPECT_EQ(appended->toIndex, 4u);
  EXPECT_EQ(testing::keys_of(*get_slide_row(f.doc(), appended->slideId)),
            (std::vector<std::string>{"id", "name", "shapes"}));
}

TEST(InsertSlide, RefusalsAndTheirCounterValues) {
  EditFixture f(three_slides());
  const auto before = f.state();
  // The path differs from the known one in the case of a single letter, so the lookup is
  // case-sensitive. The counter still reads 0 afterwards: the layout is checked before an id is
  // minted.
  EXPECT_EQ(error_text(insert_slide(f.s(), L, 0, std::string("ppt/slideLayouts/SlideLayout1.xml"))),
            "invalid deck state: unknown slide layout ppt/slideLayouts/SlideLayout1.xml");
  EXPECT_EQ(f.s().object_counter(), 0u);
  // The range check comes after minting, so this refusal uses up counter 0 while the document
  // stays as it was. The next insert therefore gets slide:1:1.
  EXPECT_EQ(error_text(insert_slide(f.s(), L, 4, std::nullopt)), "index 4 is outside length 3");
  EXPECT_EQ(f.s().object_counter(), 1u);
  EXPECT_EQ(f.state(), before);
  EXPECT_EQ(insert_slide(f.s(), L, 3, std::nullopt)->slideId, "slide:1:1");
}

TEST(InsertSlide, NeverTakesAnExistingSlidesId) {
  // With the counter starting at 257, the first candidate would be slide:1:257, which the second
  // slide holds; minting goes on to 258.
  EditFixture f(three_slides(), 1, 257);
  auto edit = insert_slide(f.s(), L, 0, std::nullopt);
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(edit->slideId, "slide:1:258");
  EXPECT_EQ(order_of(f).size(), 4u);
  auto snapshot = snapshot_deck(f.s());
  ASSERT_TRUE(snapshot.ok()) << error_text(snapshot);
  // The insert at index 0 pushed the old second slide from 1 to 2, and it must keep its own source
  // part.
  EXPECT_EQ(snapshot->slides[2].id, "slide:1:257");
  EXPECT_EQ(snapshot->slides[2].sourcePartPath, "ppt/slides/slide2.xml");
}

TEST(DeleteSlide, LeavesNothingThatRefersToIt) {
  EditFixture f;  // comments c1 and its reply c3 sit on the first slide
  auto edit = delete_slide(f.s(), L, "slide:0:256");
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(*edit, (SlideEdit{"slide:0:256", 0, std::nullopt}));
  EXPECT_EQ(order_of(f), (std::vector<std::string>{"slide:1:300"}));
  auto shapes = *root_map(f.doc(), kShapesRoot);
  // Shape ids start with the slide id, so a prefix test is enough; story ids carry it further in,
  // so those are searched whole.
  for (const auto& [id, value] : shapes.entries()) EXPECT_EQ(id.rfind("slide:0:256", 0), std::string::npos) << id;
  auto stories = *root_map(f.doc(), kStoriesRoot);
  for (const auto& [id, value] : stories.entries()) EXPECT_EQ(id.find("slide:0:256"), std::string::npos) << id;
  auto snapshot = snapshot_deck(f.s());
  ASSERT_TRUE(snapshot.ok()) << error_text(snapshot);
  ASSERT_EQ(snapshot->comments.size(), 1u);  // of four: two on the slide, one on no slide of the deck
  EXPECT_EQ(snapshot->comments[0].slideId, "slide:1:300");
  const auto after = f.state();
  EXPECT_EQ(error_text(delete_slide(f.s(), L, "slide:0:256")), "slide slide:0:256 was not found");
  EXPECT_EQ(f.state(), after);
}

TEST(DeleteSlide, RemovesEveryListing) {
  EditFixture f(three_slides());
  {
    // A peer's write lists slide 257 twice, giving four entries. The delete must take out both and
    // report the first position, 1.
    auto txn = f.doc().transact("peer");
    f.doc().get_or_create_array(kSlideOrderRoot).push(*txn, {crdt::Any::string("slide:1:257")});
  }
  auto edit = delete_slide(f.s(), L, "slide:1:257");
  ASSERT_TRUE(edit.ok()) << error_text(edit);
  EXPECT_EQ(edit->fromIndex, 1u);
  EXPECT_EQ(f.doc().get_or_create_array(kSlideOrderRoot).length(), 2u);
  EXPECT_EQ(order_of(f), (std::vector<std::string>{"slide:0:256", "slide:2:258"}));
  EXPECT_TRUE(add_shape(f.s(), L, "slide:2:258", "rect", {0, 0, 1, 1}, std::nullopt, std::nullopt).ok());
}

TEST(MoveSlide, PutsTheSlideAtTheIndex) {
  // The index is the slide's final position, so the largest valid one is length minus 1, unlike
  // for an insert. The last three rows fix the order of checks: slide:9:9 at 3 fails on the index,
  // at 0 on the id.
  const struct {
    std::string id;
    uint32_t index;
    std::string expected;  // the order after, or the error
  } cases[] = {
      {"slide:2:258", 0, "slide:2:258 slide:0:256 slide:1:257"},
      {"slide:0:256", 2, "slide:1:257 slide:2:258 slide:0:256"},
      {"slide:1:257", 1, "slide:0:256 slide:1:257 slide:2:258"},
      {"slide:1:257", 3, "index 3 is outside length 3"},
      {"slide:9:9", 3, "index 3 is outside length 3"},
      {"slide:9:9", 0, "slide slide:9:9 was not found"},
  };
  for (const auto& c : cases) {
    EditFixture f(three_slides());
    const auto before = f.state();
    auto edit = move_slide(f.s(), L, c.id, c.index);
    std::string got;
    if (edit.ok()) {
      for (const auto& id : order_of(f)) got += (got.empty() ? "" : " ") + id;
      EXPECT_EQ(edit->toIndex, c.index);
    } else {
      got = error_text(edit);
    }
    EXPECT_EQ(got, c.expected);
    // A move to the slide's own place, such as slide:1:257 to 1, must leave the document state
    // equal to the one before, just as a refusal does.
    if (!edit.ok() || edit->fromIndex == edit->toIndex) {
      EXPECT_EQ(f.state(), before) << c.expected;
    }
  }
}

}  // namespace
}  // namespace vmq::edit

/*
 * Runs each shape edit against a fixture document and checks three things: the value the edit
 * returns, the row it leaves behind, and the exact text of a refusal. Setup that the edit
 * functions don't offer is written straight into the rows under a "peer" transaction, which closes
 * before the edit runs. Refusal tests compare the document state from before and after, so a
 * failed edit must leave no trace. Several of them also pass a slide that doesn't exist, to pin
 * that arguments are checked before the slide is looked up. Ids and versions depend on the edits
 * made earlier in the same fixture, so reordering calls inside a test changes the expected
 * strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/ops/story_paragraphs.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/shape_style.h"
#include "edit/test/edit_session_fixture.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;

constexpr auto L = OriginKind::Local;
// Ids are positional: a shape is its slide's id plus its index, and group members add dotted
// parts, so shape:3.1.0 is the first child of the second member of the group at index 3.
const std::string kSlide = "slide:0:256";
const std::string kTitle = "slide:0:256:shape:0";    // roundRect, red fill, title placeholder
const std::string kPicture = "slide:0:256:shape:1";
const std::string kGroup = "slide:0:256:shape:3";
// The order is x, y, width, height.
const ShapeRect kRect{10, 20, 300, 400};

// Dereferences the lookup without a check, so the id must name an existing row. Tests that expect
// a row to be gone call shape_row themselves.
crdt::MapRef shape_row_of(EditFixture& f, const std::string& id) { return *shape_row(f.doc(), id); }

TEST(AddShape, NewIdsTakeTheSharedCounter) {
  EditFixture f;
  auto shape = add_shape(f.s(), L, kSlide, "ellipse", kRect, std::nullopt, std::nullopt);
  ASSERT_TRUE(shape.ok()) << error_text(shape);
  // The slide already holds shapes 0 to 3, so the new one is appended at index 4.
  EXPECT_EQ(*shape, (ShapeEdit{kSlide, "shape:1:0", 4}));
  auto box = add_text_box(f.s(), L, kSlide, kRect, "x", {}, std::nullopt);
  ASSERT_TRUE(box.ok()) << error_text(box);
  EXPECT_EQ(box->shapeId, "shape:1:1");
  auto story = read_story_paragraphs(f.s(), "story:shape:1:1:0");
  ASSERT_TRUE(story.ok());
  // One unit for "x" and one for the paragraph itself; an empty text box therefore has length 1.
  EXPECT_EQ(story->length, 2u);
  // Shapes and paragraphs draw from one counter: the ellipse took 0, the text box 1, and its
  // paragraph 2.
  EXPECT_EQ(story->paragraphs.at(0).id, "para:1:2");
  // A refusal inside the transaction has used up its number.
  EXPECT_EQ(error_text(add_shape(f.s(), L, "zzz", "rect", kRect, std::nullopt, std::nullopt)),
            "slide zzz was not found");
  // The refused add took 3, so this shape gets 4.
  EXPECT_EQ(add_shape(f.s(), L, kSlide, "rect", kRect, std::nullopt, std::nullopt)->shapeId, "shape:1:4");
  // Only the three edits that succeeded raise the version; the refused one moves the object
  // counter but not this.
  EXPECT_EQ(f.s().version(), 3u);
  // With no name given, a shape is named after its geometry and a text box is called "TextBox".
  EXPECT_EQ(map_get_string(shape_row_of(f, "shape:1:0"), "name"), "ellipse");
  EXPECT_EQ(map_get_string(shape_row_of(f, "shape:1:1"), "name"), "TextBox");
}

// Some cases carry two faults to fix which one is reported. A coordinate out of range wins over a
// zero width, a bad size over a bad name, and an unknown geometry over a bad colour. INT64_MIN is
// included because it has no positive counterpart in int64_t, so a range check that negates the
// value would overflow.
TEST(AddShape, RefusesBadArgumentsInOrder) {
  const int64_t big = kMaxCoordinate + 1;
  const struct {
    ShapeRect rect;
    std::string geometry;
    std::optional<std::string> fill;
    std::optional<std::string> name;
    std::string error;
  } cases[] = {
      {{big, 0, 0, 10}, "rect", std::nullopt, std::nullopt,
       "invalid shape geometry: coordinate 1000000000000001 exceeds the safe range"},
      {{0, -big, 10, 10}, "rect", std::nullopt, std::nullopt,
       "invalid shape geometry: coordinate -1000000000000001 exceeds the safe range"},
      {{INT64_MIN, 0, 10, 10}, "rect", std::nullopt, std::nullopt,
       "invalid shape geometry: coordinate -9223372036854775808 exceeds the safe range"},
      {{0, 0, 0, 10}, "rect", std::nullopt, std::string("a\x01"),
       "invalid shape geometry: shape width and height must be positive"},
      {{0, 0, big, 10}, "rect", std::nullopt, std::nullopt,
       "invalid shape geometry: coordinate 1000000000000001 exceeds the safe range"},
      {kRect, "rect", std::nullopt, std::string("a\x01"),
       "invalid text: character U+0001 cannot be stored in a PPTX file"},
      {kRect, "Rect", std::string("green"), std::nullopt, "invalid shape geometry: unsupported preset geometry Rect"},
      {kRect, "rect", std::string("green"), std::nullopt,
       "invalid shape geometry: color \"green\" must be a six-digit hex value"},
  };
  for (const auto& c : cases) {
    EditFixture f;
    EXPECT_EQ(error_text(add_shape(f.s(), L, "nowhere", c.geometry, c.rect, c.fill, c.name)), c.error);
    // The slide "nowhere" doesn't exist either, yet it is never the reported error, and no number
    // is used. An unknown slide with good arguments does use one up, as the counter test shows.
    EXPECT_EQ(f.s().object_counter(), 0u) << c.error;
    EXPECT_TRUE(f.origins.empty());
  }
  EditFixture f;
  // The limit is inclusive and applies to each number alone: x plus width is twice kMaxCoordinate
  // here and still passes.
  EXPECT_TRUE(add_shape(f.s(), L, kSlide, "rect", {kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, 1},
                        std::nullopt, std::nullopt)
                  .ok());
}

TEST(AddShape, WritesTheRow) {
  EditFixture f;
  ASSERT_TRUE(add_shape(f.s(), L, kSlide, "roundRect", kRect, std::string("#ff8800"), std::string("Box")).ok());
  ASSERT_TRUE(add_shape(f.s(), L, kSlide, "rect", kRect, std::nullopt, std::nullopt).ok());
  auto row = shape_row_of(f, "shape:1:0");
  // Compares the whole key list, so a key added to new rows or dropped from them fails here.
  EXPECT_EQ(testing::keys_of(row),
            (std::vector<std::string>{"adjustValuesJson", "children", "fillJson", "flipH", "flipV", "geometry",
                                      "height", "id", "kind", "name", "rotationDeg", "sourceId", "textStories",
                                      "width", "x", "y"}));
  // A new roundRect starts with its default corner guide, while a rect stores an empty object
  // rather than leaving the key out.
  EXPECT_EQ(map_get_string(row, "adjustValuesJson"), "{\"adj\":0.16667}");
  // The row holds the colour in upper case without the "#"; the snapshot below puts the "#" back.
  EXPECT_EQ(get_fill_json(row)->value().color->rgb, "FF8800");
  EXPECT_EQ(map_get_string(shape_row_of(f, "shape:1:1"), "adjustValuesJson"), "{}");
  // No fill is stored as an explicit "none", not as a missing key.
  EXPECT_EQ(get_fill_json(shape_row_of(f, "shape:1:1"))->value().type, "none");
  auto snapshot = snapshot_deck(f.s());
  ASSERT_TRUE(snapshot.ok()) << error_text(snapshot);
  const auto& added = snapshot->slides[0].shapes[4];
  EXPECT_EQ(added.resolvedFillColor, "#FF8800");
  EXPECT_EQ(added.width, 300);
}

TEST(AddTextBox, OneParagraphInTheGivenStyle) {
  EditFixture f;
  TextStyle style;
  style.bold = true;
  style.color = "00ff00";
  ASSERT_TRUE(add_text_box(f.s(), L, kSlide, kRect, "a\nb", style, std::nullopt).ok());
  ASSERT_TRUE(add_text_box(f.s(), L, kSlide, kRect, "", style, std::nullopt).ok());
  // The line break stays inside a single run; it doesn't split the text into two paragraphs.
  auto story = read_story_paragraphs(f.s(), "story:shape:1:0:0");
  ASSERT_EQ(story->paragraphs.size(), 1u);
  ASSERT_EQ(story->paragraphs[0].runs.size(), 1u);
  EXPECT_EQ(story->paragraphs[0].runs[0].text, "a\nb");
  EXPECT_EQ(story->paragraphs[0].runs[0].style.bold, true);
  EXPECT_EQ(story->paragraphs[0].runs[0].style.color, "#00FF00");
  // A style field that wasn't given stays unset instead of becoming false.
  EXPECT_EQ(story->paragraphs[0].runs[0].style.italic, std::nullopt);
  // The first box used 0 for its shape and 1 for its paragraph, so the second box is shape:1:2.
  auto empty = read_story_paragraphs(f.s(), "story:shape:1:2:0");
  EXPECT_EQ(empty->length, 1u);
  EXPECT_TRUE(empty->paragraphs[0].runs.empty());
  TextStyle bad;
  bad.font_size_pt = 0.5;
  EXPECT_EQ(error_text(add_text_box(f.s(), L, kSlide, kRect, "x", bad, std::nullopt)),
            "invalid text: font size 0.5 pt is outside the 1-4000pt range");
  // Not all control characters are refused: the "\n" above was stored, the vertical tab is not.
  EXPECT_EQ(error_text(add_text_box(f.s(), L, kSlide, kRect, "\x0b", {}, std::nullopt)),
            "invalid text: character U+000B cannot be stored in a PPTX file");
}

// The three edits build on each other: each one's "before" is the previous one's "after", so a
// move must keep the size and a resize must keep the position.
TEST(FrameEdits, KeepWhatTheyDoNotChange) {
  EditFixture f;
  auto moved = move_shape(f.s(), L, kSlide, kPicture, -kMaxCoordinate, 5);
  ASSERT_TRUE(moved.ok()) << error_text(moved);
  EXPECT_EQ(moved->before, (ShapeRect{10, 20, 100, 50}));
  EXPECT_EQ(moved->after, (ShapeRect{-kMaxCoordinate, 5, 100, 50}));
  auto resized = resize_shape(f.s(), L, kSlide, kPicture, 7, 8);
  EXPECT_EQ(resized->after, (ShapeRect{-kMaxCoordinate, 5, 7, 8}));
  auto set = set_shape_rect_step(f.s(), L, kSlide, kPicture, {1, 2, 3, 4});
  EXPECT_EQ(set->before, (ShapeRect{-kMaxCoordinate, 5, 7, 8}));
  EXPECT_EQ(*read_shape_rect(shape_row_of(f, kPicture)), (ShapeRect{1, 2, 3, 4}));
  EXPECT_EQ(f.s().version(), 3u);

  // Taken after the successful edits, so the comparison at the end covers the refusals alone.
  const auto before = f.state();
  EXPECT_EQ(error_text(move_shape(f.s(), L, kSlide, kPicture, kMaxCoordinate + 1, 0)),
            "invalid shape geometry: coordinate 1000000000000001 exceeds the safe range");
  EXPECT_EQ(error_text(resize_shape(f.s(), L, kSlide, kPicture, 5, 0)),
            "invalid shape geometry: shape width and height must be positive");
  EXPECT_EQ(error_text(set_shape_rect_step(f.s(), L, kSlide, "slide:0:256:shape:3.0", kRect)),
            "shape slide:0:256:shape:3.0 was not found");  // a group member is not top-level
  // The shape exists, but on another slide, so the shape is reported missing. When the slide is
  // unknown too, the slide is reported instead.
  EXPECT_EQ(error_text(move_shape(f.s(), L, "slide:1:300", kPicture, 0, 0)),
            "shape slide:0:256:shape:1 was not found");
  EXPECT_EQ(error_text(move_shape(f.s(), L, "slide:5:5", kPicture, 0, 0)), "slide slide:5:5 was not found");
  EXPECT_EQ(f.state(), before);
}

TEST(FillEdits, ReportColoursAsTheRecordsDo) {
  EditFixture f;
  auto fill = set_shape_fill_step(f.s(), L, kSlide, kTitle, std::string("#ff8800"));
  ASSERT_TRUE(fill.ok()) << error_text(fill);
  // Results carry colours as "#RRGGBB" even though the row stores them without the "#".
  EXPECT_EQ(*fill, (FillEdit{kSlide, kTitle, "#FF0000", "#FF8800"}));
  EXPECT_EQ(get_fill_json(shape_row_of(f, kTitle))->value().color->rgb, "FF8800");
  auto cleared = set_shape_fill_step(f.s(), L, kSlide, kTitle, std::nullopt);
  EXPECT_EQ(cleared->before, "#FF8800");
  // Clearing reports no colour, while the row keeps a fill of type "none".
  EXPECT_EQ(cleared->after, std::nullopt);
  EXPECT_EQ(get_fill_json(shape_row_of(f, kTitle))->value().type, "none");

  const auto before = f.state();
  // One leading "#" is accepted and dropped, after which exactly six hex digits must remain.
  // "##123456" fails because "#123456" is left.
  for (const char* bad : {"12345", "1234567", "#GG0000", "##123456"}) {
    EXPECT_EQ(error_text(set_shape_fill_step(f.s(), L, "slide:9:9", kTitle, std::string(bad))),
              "invalid shape geometry: color \"" + std::string(bad) + "\" must be a six-digit hex value");
  }
  // A picture and a group refuse a valid colour: the shape's kind is checked as well as the value.
  EXPECT_EQ(error_text(set_shape_fill_step(f.s(), L, kSlide, kPicture, std::string("000000"))),
            "invalid shape geometry: only preset shapes support shape styling");
  EXPECT_EQ(error_text(set_shape_fill_step(f.s(), L, kSlide, kGroup, std::string("000000"))),
            "invalid shape geometry: only preset shapes support shape styling");
  EXPECT_EQ(f.state(), before);
}

TEST(FillEdits, AThemeFillResolvesAgainstTheSlideTheme) {
  EditFixture f;
  drawingml::ColorValue accent;
  accent.theme_color = "accent1";
  {
    // Written directly because the fill edit takes a hex colour and can't store a theme reference.
    auto txn = f.doc().transact("peer");
    ASSERT_FALSE(put_fill_json(shape_row_of(f, kTitle), *txn, drawingml::ShapeFill{"solid", accent, std::nullopt}));
  }
  auto snapshot = snapshot_deck(f.s());
  const auto shown = snapshot->slides[0].shapes[0].resolvedFillColor;
  ASSERT_TRUE(shown.has_value());
  auto fill = set_shape_fill_step(f.s(), L, kSlide, kTitle, std::nullopt);
  // The theme reference must be resolved to the colour a snapshot shows, not reported as missing
  // because it has no rgb of its own.
  EXPECT_EQ(fill->before, shown);
}

// Strokes are given in points and stored in EMU, 12700 to the point, so 2 points is stored as
// 25400. Whichever of colour and width is missing, with no outline to take it from, falls back to
// black or to one point. Leaving out both means clear the outline, not keep it.
TEST(StrokeEdits, MergeWithTheOutline) {
  const struct {
    const char* name;
    std::optional<drawingml::ShapeOutline> existing;
    ShapeStroke stroke;
    std::optional<StrokeView> after;
    double stored_width;  // NaN: none
  } cases[] = {
      {"width only on no outline is black", std::nullopt, {std::nullopt, 2.0}, StrokeView{"#000000", 2.0}, 25400},
      {"colour only gets one point", std::nullopt, {std::string("ff0000"), std::nullopt}, StrokeView{"#FF0000", 1.0},
       12700},
      {"width 1000 passes", std::nullopt, {std::nullopt, 1000.0}, StrokeView{"#000000", 1000.0}, 12700000},
      {"neither clears", drawingml::ShapeOutline{25400.0, {}, {}, std::string("dash"), {}, {}, {}, {}},
       {std::nullopt, std::nullopt}, std::nullopt, NAN},
  };
  for (const auto& c : cases) {
    EditFixture f;
    if (c.existing) {
      auto txn = f.doc().transact("peer");
      ASSERT_FALSE(put_outline_json(shape_row_of(f, kTitle), *txn, *c.existing));
    }
    auto stroke = set_shape_stroke_step(f.s(), L, kSlide, kTitle, c.stroke);
    ASSERT_TRUE(stroke.ok()) << c.name << ": " << error_text(stroke);
    EXPECT_EQ(stroke->after, c.after) << c.name;
    const auto stored = get_outline_json(shape_row_of(f, kTitle))->value();
    // NaN never equals itself, so the marker has to be tested with isnan rather than compared.
    if (std::isnan(c.stored_width)) {
      EXPECT_EQ(stored, drawingml::ShapeOutline{}) << c.name;  // dash, cap, join and ends go with it
    } else {
      EXPECT_EQ(stored.width, c.stored_width) << c.name;
    }
  }
}

TEST(StrokeEdits, AColourReplacesAGradientAndKeepsTheDash) {
  drawingml::ShapeOutline outline;
  outline.gradient.emplace();
  outline.style = "dash";
  outline.width = 50800;
  // No width is given, so the existing 50800 (4 points) is kept; the one-point default is only for
  // a shape without a width.
  auto merged = normalize_stroke(outline, {std::string("#00ff00"), std::nullopt});
  ASSERT_TRUE(merged.ok());
  EXPECT_FALSE(merged->gradient.has_value());
  EXPECT_EQ(merged->color->rgb, "00FF00");
  EXPECT_EQ(merged->style, "dash");
  EXPECT_EQ(merged->width, 50800);
  // 1000 points is the largest accepted width, as the merge cases show, so 1000.5 is just outside.
  // NaN needs its own refusal because it fails every ordered comparison.
  for (double bad : {1000.5, -1.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(merged.ok(), true);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves open
    // how each number is printed.
    EXPECT_EQ(error_text(normalize_stroke(std::nullopt, {std::nullopt, bad})).rfind("invalid shape geometry: stroke width ", 0),
              0u);
  }
  EXPECT_EQ(error_text(normalize_stroke(std::nullopt, {std::nullopt, 1500.0})),
            "invalid shape geometry: stroke width 1500pt is outside the safe range");
}

// On a roundRect "adj" is held between 0 and 0.5, so 0.7 becomes 0.5 and -0.2 becomes 0, while
// "adj1" on the same shape keeps 0.8. The other geometries keep values such as 162 or -0.20833.
// The rect case shows a much wider bound: 1e9 comes back as 21474.83647, which is 2147483647 /
// 100000.
TEST(AdjustEdits, ClampOnlyTheRoundedCorner) {
  const struct {
    std::string geometry;
    std::map<std::string, double> given;
    pptx::AdjustValues after;
  } cases[] = {
      {"roundRect", {{"adj", 0.7}}, {{"adj", 0.5}}},
      {"roundRect", {{"adj", -0.2}, {"adj1", 0.8}}, {{"adj", 0.0}, {"adj1", 0.8}}},
      {"arc", {{"adj1", 162.0}, {"adj2", 0.0}}, {{"adj1", 162.0}, {"adj2", 0.0}}},
      {"wedgeRectCallout", {{"adj1", -0.20833}, {"adj32", 1.7}}, {{"adj1", -0.20833}, {"adj32", 1.7}}},
      {"rect", {{"adj", 1e9}}, {{"adj", 21474.83647}}},
  };
  for (const auto& c : cases) {
    EditFixture f;
    {
      // Changes only the geometry, so the stored guide is still the fixture's 0.16667 and "before"
      // is the same in each case.
      auto txn = f.doc().transact("peer");
      shape_row_of(f, kTitle).set(*txn, "geometry", crdt::Any::string(c.geometry));
    }
    auto edit = set_shape_adjust_step(f.s(), L, kSlide, kTitle, c.given);
    ASSERT_TRUE(edit.ok()) << error_text(edit);
    EXPECT_EQ(edit->before, (pptx::AdjustValues{{"adj", 0.16667}}));
    // The given guides replace the stored set instead of merging into it: the arc case ends with
    // adj1 and adj2, and the old "adj" is gone.
    EXPECT_EQ(edit->after, c.after) << c.geometry;
    EXPECT_EQ(*get_adjust_values_json(shape_row_of(f, kTitle)), c.after);
  }
}

TEST(AdjustEdits, RefusesNamesValuesAndShapes) {
  std::map<std::string, double> many;
  // adj1 to adj32 plus the plain "adj" makes 33 guides. Each name is valid by itself, so only the
  // count can be at fault.
  for (int i = 1; i <= 32; ++i) many["adj" + std::to_string(i)] = 0;
  many["adj"] = 0;
  // std::map visits "Adj1" before "adj9" because upper case sorts first, so the first case meets
  // the bad name before the infinite value. Guide numbers run from 1 to 32, without a leading zero
  // or a sign.
  const struct {
    std::map<std::string, double> given;
    std::string error;
  } cases[] = {
      {{{"adj9", INFINITY}, {"Adj1", 1}}, "invalid shape adjustment: unrecognized guide name \"Adj1\""},
      {{{"adj9", NAN}}, "invalid shape adjustment: guide \"adj9\" must be finite"},
      {{{"adj0", 0}}, "invalid shape adjustment: unrecognized guide name \"adj0\""},
      {{{"adj01", 0}}, "invalid shape adjustment: unrecognized guide name \"adj01\""},
      {{{"adj33", 0}}, "invalid shape adjustment: unrecognized guide name \"adj33\""},
      {{{"adj+1", 0}}, "invalid shape adjustment: unrecognized guide name \"adj+1\""},
      {many, "invalid shape adjustment: at most 32 values are allowed"},
  };
  EditFixture f;
  const auto before = f.state();
  for (const auto& c : cases) {
    // The slide doesn't exist, so these errors also show that guides are checked before the
    // lookup.
    EXPECT_EQ(error_text(set_shape_adjust_step(f.s(), L, "slide:9:9", kTitle, c.given)), c.error);
  }
  // An empty map has no guide to refuse, which leaves the shape's kind as the reason.
  EXPECT_EQ(error_text(set_shape_adjust_step(f.s(), L, kSlide, kPicture, {})),
            "invalid shape geometry: only preset shapes support shape styling");
  EXPECT_EQ(f.state(), before);
  const struct {
    const char* key;
    crdt::Any value;
    std::string error;
  } rows[] = {
      {"hasPresetGeometry", crdt::Any::boolean(false),
       "invalid shape geometry: shape without preset geometry does not support shape adjustments"},
      {"geometry", crdt::Any::string("custom"),
       "invalid shape geometry: custom geometry does not support shape adjustments"},
      {"adjustValuesJson", crdt::Any::string("{"), ""},
  };
  // The rows share one fixture, so each round first restores the geometry and hasPresetGeometry,
  // then applies its own change; the other order would undo the change. The broken
  // adjustValuesJson is never restored, so that row has to stay last.
  for (const auto& row : rows) {
    {
      auto txn = f.doc().transact("peer");
      shape_row_of(f, kTitle).set(*txn, "geometry", crdt::Any::string("rect"));
      shape_row_of(f, kTitle).remove(*txn, "hasPresetGeometry");
      shape_row_of(f, kTitle).set(*txn, row.key, row.value);
    }
    // Taken after the setup write, so only a change made by the refused edit would show.
    const auto marked = f.state();
    const std::string got = error_text(set_shape_adjust_step(f.s(), L, kSlide, kTitle, {{"adj", 0.1}}));
    // An empty expected text means that only the "invalid deck state: " prefix is checked.
    if (row.error.empty()) {
      EXPECT_EQ(got.rfind("invalid deck state: ", 0), 0u) << got;
    } else {
      EXPECT_EQ(got, row.error);
    }
    EXPECT_EQ(f.state(), marked) << row.key;
  }
}

TEST(RemoveShape, TakesTheGroupWithItsMembersAndStories) {
  EditFixture f;
  auto removed = remove_shape(f.s(), L, kSlide, kGroup);
  ASSERT_TRUE(removed.ok()) << error_text(removed);
  EXPECT_EQ(removed->index, 3u);
  // shape:3.1.0 sits two levels down, so removal has to recurse and not stop at the group's direct
  // members.
  for (const char* gone : {"slide:0:256:shape:3", "slide:0:256:shape:3.0", "slide:0:256:shape:3.1",
                           "slide:0:256:shape:3.1.0"}) {
    EXPECT_FALSE(shape_row(f.doc(), gone).ok()) << gone;
  }
  EXPECT_FALSE(read_story_paragraphs(f.s(), "story:slide:0:256:shape:3.0:0").ok());
  EXPECT_EQ(error_text(remove_shape(f.s(), L, kSlide, "slide:0:256:shape:3.0")),
            "shape slide:0:256:shape:3.0 was not found");
}

TEST(RemoveShape, EveryListingGoesAndIndexCountsLiveShapes) {
  EditFixture f;
  {
    auto txn = f.doc().transact("peer");
    auto order = *slide_shape_order(*get_slide_row(f.doc(), kSlide));
    // The order now begins with "ghost", which has no row, then the picture, which is also still
    // listed at its old place.
    order.insert(*txn, 0, {crdt::Any::string("ghost"), crdt::Any::string(kPicture)});
  }
  auto removed = remove_shape(f.s(), L, kSlide, kPicture);
  ASSERT_TRUE(removed.ok()) << error_text(removed);
  // Position 1 in the list but index 0 in the result, because "ghost" isn't counted.
  EXPECT_EQ(removed->index, 0u);
  auto order = *slide_shape_order(*get_slide_row(f.doc(), kSlide));
  // Both listings must go; one left behind would point at a removed row.
  EXPECT_FALSE(array_contains_string(order, kPicture).has_value());
  // Being listed in the order isn't enough: without a row the shape counts as not found.
  EXPECT_EQ(error_text(remove_shape(f.s(), L, kSlide, "ghost")), "shape ghost was not found");
}

}  // namespace
}  // namespace vmq::edit

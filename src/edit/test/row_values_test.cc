#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

using crdt::Any;

class RowFixture : public ::testing::Test {
 protected:
  crdt::Doc doc{7};
  crdt::MapRef row() { return doc.get_or_create_map("row"); }
  void put(std::string_view key, Any value) {
    auto txn = doc.transact();
    row().set(*txn, key, std::move(value));
  }
};

TEST_F(RowFixture, IntegerGate) {
  const struct {
    Any value;
    std::optional<int64_t> read;
    const char* failure;
  } cases[] = {
      {Any::number(3.0), 3, nullptr},
      {Any::integer(-12), -12, nullptr},
      {Any::number(1e15), 1000000000000000LL, nullptr},
      {Any::number(-1e15), -1000000000000000LL, nullptr},
      {Any::number(3.5), std::nullopt, "invalid deck state: invalid integer x"},
      {Any::number(1e15 + 2), std::nullopt, "invalid deck state: invalid integer x"},
      {Any::integer(int64_t{1} << 60), std::nullopt, "invalid deck state: invalid integer x"},
      {Any::string("3"), std::nullopt, "invalid deck state: missing number x"},
      {Any::boolean(true), std::nullopt, "invalid deck state: missing number x"},
      {Any::number(std::numeric_limits<double>::infinity()), std::nullopt, "invalid deck state: missing number x"},
      {Any::number(std::nan("")), std::nullopt, "invalid deck state: missing number x"},
  };
  for (const auto& c : cases) {
    put("x", c.value);
    auto got = map_get_int(row(), "x");
    if (c.read) {
      ASSERT_TRUE(got.ok()) << fmt_edit_error(got.error());
      EXPECT_EQ(*got, *c.read);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(fmt_edit_error(got.error()), c.failure);
    }
  }
  EXPECT_EQ(fmt_edit_error(map_get_int(row(), "absent").error()), "invalid deck state: missing number absent");
}

TEST_F(RowFixture, SourceIdRange) {
  const struct {
    Any value;
    const char* failure;
  } cases[] = {
      {Any::number(4294967295.0), nullptr},
      {Any::number(0), nullptr},
      {Any::number(-1), "invalid deck state: sourceId value -1 is outside the u32 range"},
      {Any::number(4294967296.0), "invalid deck state: sourceId value 4294967296 is outside the u32 range"},
  };
  for (const auto& c : cases) {
    put("sourceId", c.value);
    auto got = map_get_source_id(row());
    EXPECT_EQ(got.ok(), c.failure == nullptr);
    if (!got.ok()) {
      EXPECT_EQ(fmt_edit_error(got.error()), c.failure);
    }
  }
}

TEST_F(RowFixture, StringsNumbersBoolsAndLists) {
  put("s", Any::string("text"));
  put("n", Any::number(2.5));
  put("b", Any::boolean(false));
  put("list", Any::array({Any::string("a"), Any::number(5), Any::string("b")}));
  EXPECT_EQ(map_get_string(row(), "s"), "text");
  EXPECT_EQ(map_get_string(row(), "n"), std::nullopt);
  EXPECT_EQ(fmt_edit_error(map_get_required_string(row(), "n").error()), "invalid deck state: missing string n");
  EXPECT_EQ(map_get_number(row(), "n"), 2.5);
  EXPECT_EQ(map_get_number(row(), "s"), std::nullopt);
  EXPECT_EQ(map_get_bool(row(), "b"), false);
  EXPECT_EQ(map_get_bool(row(), "s"), std::nullopt);
  EXPECT_EQ(*map_get_string_list(row(), "list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(map_get_string_list(row(), "absent")->empty());
  EXPECT_EQ(fmt_edit_error(map_get_string_list(row(), "s").error()), "invalid deck state: s is not an array");
}

TEST_F(RowFixture, ShapeRectAndKind) {
  put("x", Any::number(1));
  put("y", Any::number(2));
  put("width", Any::number(3));
  EXPECT_EQ(fmt_edit_error(read_shape_rect(row()).error()), "invalid deck state: missing number height");
  put("height", Any::integer(4));
  EXPECT_EQ(*read_shape_rect(row()), (ShapeRect{1, 2, 3, 4}));
  for (auto text : {"shape", "picture", "graphicFrame", "group"}) EXPECT_TRUE(parse_shape_kind(text).ok());
  EXPECT_EQ(fmt_edit_error(parse_shape_kind("Shape").error()), "invalid deck state: unknown shape kind Shape");
  EXPECT_EQ(fmt_edit_error(check_styleable_shape(row()).value()), "invalid deck state: missing string kind");
  put("kind", Any::string("picture"));
  EXPECT_EQ(fmt_edit_error(check_styleable_shape(row()).value()),
            "invalid shape geometry: only preset shapes support shape styling");
  put("kind", Any::string("shape"));
  EXPECT_FALSE(check_styleable_shape(row()).has_value());
}

TEST(RootAccess, MissingRootsAndRows) {
  crdt::Doc doc(3);
  EXPECT_EQ(fmt_edit_error(shape_row(doc, "s1").error()), "invalid deck state: missing pptx:shapes");
  EXPECT_EQ(fmt_edit_error(slide_order(doc).error()), "invalid deck state: missing slide order");
  {
    auto txn = doc.transact();
    auto shapes = doc.get_or_create_map(kShapesRoot);
    shapes.set(*txn, "s2", Any::string("not a row"));
    shapes.set_map(*txn, "s1");
    auto slides = doc.get_or_create_map(kSlidesRoot);
    auto slide = slides.set_map(*txn, "slide:0:256");
    slide.set_array(*txn, "shapes").push(*txn, {Any::string("s1"), Any::string("s2"), Any::string("s1"),
                                                Any::string("s9")});
  }
  EXPECT_TRUE(shape_row(doc, "s1").ok());
  EXPECT_EQ(shape_row(doc, "s2").error().kind, EditErrorKind::ShapeNotFound);
  EXPECT_EQ(fmt_edit_error(shape_row(doc, "s2").error()), "shape s2 was not found");
  EXPECT_EQ(fmt_edit_error(get_slide_row(doc, "nope").error()), "slide nope was not found");
  auto slide = get_slide_row(doc, "slide:0:256");
  ASSERT_TRUE(slide.ok());
  auto order = slide_shape_order(*slide);
  ASSERT_TRUE(order.ok());
  EXPECT_EQ(*list_shape_keys(doc, *order), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(array_contains_string(*order, "s9"), 3u);
  EXPECT_FALSE(shape_row_on_slide(doc, "slide:0:256", "s2").has_value());
  EXPECT_EQ(fmt_edit_error(*shape_row_on_slide(doc, "slide:0:256", "s7")), "shape s7 was not found");
}

TEST(DeckIds, Templates) {
  EXPECT_EQ(slide_id(0, 256), "slide:0:256");
  EXPECT_EQ(shape_id("slide:0:256", "3.1.0"), "slide:0:256:shape:3.1.0");
  EXPECT_EQ(shape_story_id("slide:0:256:shape:2"), "story:slide:0:256:shape:2:0");
  EXPECT_EQ(table_cell_story_id("S", 1, 2), "story:S:table:1:2");
  EXPECT_EQ(comment_id(2, "7"), "comment:2:7");
}

}  // namespace
}  // namespace vmq::edit

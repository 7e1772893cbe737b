#include <gtest/gtest.h>

#include <string>

#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/test/edit_session_fixture.h"
#include "edit/test/placeholder_package.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;
using testing::kS1;
using testing::kS2;
using testing::placeholder_package;
using testing::shape_of;

TEST(FrameInheritance, AFrameEditStartsFromTheInheritedFrame) {
  const struct {
    std::string shape;
    ShapeRect before;
    double rotation;
    bool flip_h;
  } cases[] = {
      {shape_of(kS1, 0), {1, 2, 300, 400}, 0, false},
      {shape_of(kS1, 1), {10, 20, 700, 800}, 90, true},
      {shape_of(kS1, 2), {50, 60, 700, 800}, 0, false},  // own offset, inherited size
      {shape_of(kS1, 3), {0, 0, 0, 0}, 0, false},        // no placeholder: left as it is
  };
  for (const auto& c : cases) {
    EditFixture f(placeholder_package());
    auto edit = move_shape(f.s(), OriginKind::Local, kS1, c.shape, 7, 8);
    ASSERT_TRUE(edit.ok()) << c.shape << ": " << error_text(edit);
    if (c.before.width == 0) {
      EXPECT_EQ(edit->before, c.before);  // nothing inherited: the row keeps its lack of size
      continue;
    }
    ASSERT_TRUE(edit.ok()) << c.shape << ": " << error_text(edit);
    EXPECT_EQ(edit->before, c.before) << c.shape;
    EXPECT_EQ(edit->after, (ShapeRect{7, 8, c.before.width, c.before.height}));
    auto row = *shape_row(f.doc(), c.shape);
    EXPECT_EQ(*read_shape_rect(row), (ShapeRect{7, 8, c.before.width, c.before.height}));
    EXPECT_EQ(map_get_number(row, "rotationDeg"), c.rotation) << c.shape;
    EXPECT_EQ(map_get_bool(row, "flipH"), c.flip_h) << c.shape;
    auto snapshot = snapshot_deck(f.s());
    EXPECT_EQ(snapshot->slides[0].shapes[&c - cases].inherited, std::nullopt);
  }
}

TEST(FrameInheritance, TheSlideRowsPartsChooseTheLayout) {
  const struct {
    const char* name;
    bool keep_source;
    ShapeRect before;
  } cases[] = {
      {"no layout on the row: the source slide's", true, {100, 200, 3000, 4000}},
      {"neither: the package's first layout, then its master", false, {1, 2, 300, 400}},
  };
  for (const auto& c : cases) {
    EditFixture f(placeholder_package());
    {
      auto txn = f.doc().transact("peer");
      auto row = *get_slide_row(f.doc(), kS2);
      row.remove(*txn, "layoutPartPath");
      if (!c.keep_source) row.remove(*txn, "sourcePartPath");
    }
    auto edit = resize_shape(f.s(), OriginKind::Local, kS2, shape_of(kS2, 0), 5, 6);
    ASSERT_TRUE(edit.ok()) << error_text(edit);
    EXPECT_EQ(edit->before, c.before) << c.name;
  }
}

TEST(FrameInheritance, RowsThatDoNotReadRefuseTheEdit) {
  const struct {
    const char* key;
    crdt::Any value;
    std::string error;
  } cases[] = {
      {"sourceId", crdt::Any::number(4294967296.0), "invalid deck state: sourceId value 4294967296 is outside the u32 range"},
      {"sourceId", crdt::Any::number(-1), "invalid deck state: sourceId value -1 is outside the u32 range"},
      {"placeholderJson", crdt::Any::string("{"), "invalid deck state: "},
  };
  for (const auto& c : cases) {
    EditFixture f(placeholder_package());
    {
      auto txn = f.doc().transact("peer");
      shape_row(f.doc(), shape_of(kS1, 0))->set(*txn, c.key, c.value);
    }
    const auto before = f.state();
    const std::string got = error_text(move_shape(f.s(), OriginKind::Local, kS1, shape_of(kS1, 0), 1, 1));
    EXPECT_EQ(got.substr(0, c.error.size()), c.error);
    EXPECT_EQ(f.state(), before);
  }
  // A row of its own size never reads its source id.
  EditFixture f(placeholder_package());
  {
    auto txn = f.doc().transact("peer");
    auto row = *shape_row(f.doc(), shape_of(kS1, 4));
    row.set(*txn, "sourceId", crdt::Any::number(4294967296.0));
  }
  EXPECT_TRUE(move_shape(f.s(), OriginKind::Local, kS1, shape_of(kS1, 4), 1, 1).ok());
}

}  // namespace
}  // namespace vmq::edit

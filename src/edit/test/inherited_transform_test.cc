#include <gtest/gtest.h>

#include <string>

#include "edit/inherited/inherited_transforms.h"
#include "edit/inherited/placeholder_lookup.h"
#include "edit/test/edit_session_fixture.h"
#include "edit/test/placeholder_package.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;
using testing::error_text;
using testing::kBody;
using testing::kTitle;
using testing::placeholder_package;

TEST(PlaceholderLookup, FirstMatchesDepthFirst) {
  const auto package = placeholder_package();
  const auto& shapes = package.slides[0].shapes;
  EXPECT_EQ(find_shape_node_by_id(shapes, 7), &std::get<pptx::GroupShape>(shapes[4]).children[0]);
  EXPECT_EQ(find_shape_node_by_id(shapes, 6), &shapes[4]);
  EXPECT_EQ(find_shape_node_by_id(shapes, 99), nullptr);
  EXPECT_EQ(find_placeholder_node(shapes, kBody), &shapes[1]);
  // The layout's first title has no size: the master's is taken, never a
  // later layout match.
  EXPECT_EQ(layout_or_master_placeholder(&package.layouts[0], &package.masters[0], kTitle),
            &package.masters[0].shapes[0]);
  EXPECT_EQ(layout_or_master_placeholder(&package.layouts[0], nullptr, kTitle), nullptr);
  EXPECT_EQ(layout_or_master_placeholder(&package.layouts[0], &package.masters[0], kBody),
            &package.layouts[0].shapes[1]);
  const auto resolved = layout_by_part_path(package, "s1", std::nullopt);
  EXPECT_EQ(resolved.layout, &package.layouts[0]);
  EXPECT_EQ(resolved.slide_shapes.size(), 5u);
  EXPECT_EQ(inherited_placeholder_transform(resolved, 4, kBody), nullptr);  // own offset
  EXPECT_EQ(inherited_placeholder_transform(resolved, 0, kBody), &package.layouts[0].shapes[1]);
  EXPECT_EQ(inherited_placeholder_transform(resolved, 3, std::nullopt), nullptr);
}

TEST(InheritedTransforms, TheSnapshotShowsWhereShapesSit) {
  EditFixture f(placeholder_package());
  auto snapshot = snapshot_deck(f.s());
  ASSERT_TRUE(snapshot.ok()) << error_text(snapshot);
  const auto& shapes = snapshot->slides[0].shapes;
  using T = pptx::InheritedTransform;
  EXPECT_EQ(shapes[0].inherited, (T{1, 2, 300, 400, 0, false, false}));
  EXPECT_EQ(shapes[1].inherited, (T{10, 20, 700, 800, 90, true, false}));
  EXPECT_EQ(shapes[2].inherited, std::nullopt);  // its own node has an offset
  EXPECT_EQ(shapes[3].inherited, std::nullopt);  // no placeholder
  EXPECT_EQ(shapes[4].inherited, std::nullopt);  // sized
  EXPECT_EQ(shapes[4].children[0].inherited, (T{1, 2, 300, 400, 0, false, false}));
  EXPECT_EQ(snapshot->slides[1].shapes[0].inherited, (T{100, 200, 3000, 4000, 0, false, false}));
}

}  // namespace
}  // namespace vmq::edit

// Placement of a level of the tree: EMU to pixels, group child spaces and the
// composed turns and mirrors of enclosing groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/walk/placement.h"

namespace vmq::render {
namespace {

constexpr int64_t kInch = 914400;

TEST(Placement, TopLevelBoxesAndClamping) {
  const PlacementTransform top;
  float box[4];
  top.local_box(kInch, 2 * kInch, -kInch, kInch / 2, box);
  EXPECT_EQ(box[0], 96);
  EXPECT_EQ(box[1], 192);
  EXPECT_EQ(box[2], 96);  // sizes by magnitude
  EXPECT_EQ(box[3], 48);
  top.local_box(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 0, 0, box);
  EXPECT_EQ(box[0], 1e12f);
  EXPECT_EQ(box[1], -1e12f);
}

TEST(Placement, ChildSpaceMapsOntoTheGroupBox) {
  const PlacementTransform top;
  pptx::ShapeTransform group;
  group.x = kInch;
  group.width = 2 * kInch;
  group.height = kInch;
  group.child_x = 100;
  group.child_width = 200;
  group.child_height = 100;
  float local[4];
  top.local_box(group.x, group.y, group.width, group.height, local);
  const PlacementTransform members = top.members(local, group, 0, false, false);
  float box[4];
  members.local_box(100, 0, 100, 100, box);
  EXPECT_FLOAT_EQ(box[0], 96);
  EXPECT_FLOAT_EQ(box[2], 96);
  EXPECT_FLOAT_EQ(box[3], 96);
  // A zero extent on an axis keeps the enclosing scale, anchored at the box.
  group.child_width = 0;
  const PlacementTransform flat = top.members(local, group, 0, false, false);
  EXPECT_EQ(flat.scaleX, top.scaleX);
  flat.local_box(100 + kInch, 0, kInch, 100, box);
  EXPECT_NEAR(box[0], 192, 1e-3);
  EXPECT_NEAR(box[2], 96, 1e-3);
}

TEST(Placement, TurnsComposeInnermostFirst) {
  const PlacementTransform top;
  const float outer[4] = {0, 0, 200, 100};  // centre (100, 50)
  const PlacementTransform in_outer = top.members_in_place(outer, 90, false, false);
  const float member[4] = {0, 0, 20, 20};  // centre (10, 10)
  NodePlacement placed = in_outer.turn.place(member, 0, false, false);
  // (10, 10) - (100, 50) = (-90, -40), turned 90 degrees clockwise: (40, -90).
  EXPECT_NEAR(placed.box[0] + 10, 140, 1e-3);
  EXPECT_NEAR(placed.box[1] + 10, -40, 1e-3);
  EXPECT_EQ(placed.rotationDeg, 90);

  const float inner[4] = {0, 0, 40, 40};  // centre (20, 20) in the outer frame
  const PlacementTransform in_inner = in_outer.members_in_place(inner, 0, true, false);
  placed = in_inner.turn.place(member, 30, false, false);
  // (10, 10) mirrored about x = 20 is (30, 10); then the outer turn:
  // (30, 10) - (100, 50) = (-70, -40) -> (40, -70) + (100, 50) = (140, -20).
  EXPECT_NEAR(placed.box[0] + 10, 140, 1e-3);
  EXPECT_NEAR(placed.box[1] + 10, -20, 1e-3);
  EXPECT_EQ(placed.rotationDeg, 90 - 30);
  EXPECT_TRUE(placed.flipH);
  EXPECT_FALSE(placed.flipV);

  // Opposite turns cancel in orientation but not in position.
  const PlacementTransform back = in_outer.members_in_place(inner, -90, false, false);
  placed = back.turn.place(member, 0, false, false);
  EXPECT_EQ(placed.rotationDeg, 0);
  // The inner centre (20, 20) lies at (130, -30); the member keeps its
  // offset (-10, -10) from it.
  EXPECT_NEAR(placed.box[0] + 10, 120, 1e-3);
  EXPECT_NEAR(placed.box[1] + 10, -40, 1e-3);
}

TEST(Placement, NonFiniteTurnsStayBounded) {
  const PlacementTransform top;
  const float outer[4] = {0, 0, 200, 100};
  const PlacementTransform turned = top.members_in_place(outer, std::numeric_limits<float>::quiet_NaN(), false, false);
  const float member[4] = {0, 0, 20, 20};
  const NodePlacement placed = turned.turn.place(member, 0, false, false);
  EXPECT_TRUE(std::isfinite(placed.box[0]));
  EXPECT_TRUE(std::isfinite(placed.box[1]));
}

}  // namespace
}  // namespace vmq::render

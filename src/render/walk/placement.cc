/*
 * Carries boxes from nested group coordinates to slide pixels in two stages. PlacementTransform
 * scales and shifts EMU values into a level's unturned pixel frame, then GroupTurn moves the box's
 * centre and composes its orientation. Going down a tree, local_box gives a node's box, members or
 * members_in_place derives the transform for a group's children from it, and GroupTurn::place
 * settles a leaf. Each descent returns a new transform and leaves the outer one as it was.
 */
#include "render/walk/placement.h"

#include <cmath>
#include <numbers>

namespace vmq::render {

namespace {

// Mirrors come before the rotation, and the order matters: with flipH and 90 degrees, (1, 0)
// becomes (-1, 0) and then (0, -1), while rotating first would give (0, 1).
void turn_vector(const GroupTurn& turn, double& x, double& y) {
  if (turn.flipH) x = -x;
  if (turn.flipV) y = -y;
  if (turn.rotationDeg == 0) return;
  const double r = static_cast<double>(turn.rotationDeg) * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  const double rx = c * x - s * y;
  const double ry = s * x + c * y;
  x = rx;
  y = ry;
}

// Composed orientation: a mirrored frame turns its members' rotation the
// other way. Sums of several turns are brought into 0..360.
float composed_rotation(const GroupTurn& turn, float own) {
  if (!turn.turned) return own;
  // With a turn of 30, flipH and an own rotation of 50, the sum is -20 and the result 340. With
  // both flips set the mirrors cancel and the result is 80.
  float sum = std::fmod(turn.rotationDeg + (turn.flipH != turn.flipV ? -own : own), 360.0f);
  // fmod keeps the sign of its first argument, so a negative sum needs one more full turn.
  if (sum < 0) sum += 360;
  return sum;
}

}  // namespace

display::Primitive node_primitive(const NodeIdentity& identity, const NodePlacement& placement,
                                  display::PrimitiveContent content) {
  display::Primitive primitive;
  primitive.objectId = identity.objectId;
  primitive.shapeId = identity.shapeId;
  primitive.name = identity.name;
  primitive.x = placement.box[0];
  primitive.y = placement.box[1];
  primitive.w = placement.box[2];
  primitive.h = placement.box[3];
  primitive.transform = placement.transform();
  primitive.content = std::move(content);
  return primitive;
}

NodePlacement GroupTurn::place(const float box[4], float rotation_deg, bool flip_h, bool flip_v) const {
  NodePlacement placed;
  placed.box[2] = box[2];
  placed.box[3] = box[3];
  placed.rotationDeg = composed_rotation(*this, rotation_deg);
  // Inequality acts as exclusive or: two mirrors on the same axis cancel.
  placed.flipH = flipH != flip_h;
  placed.flipV = flipV != flip_v;
  if (!turned) {
    placed.box[0] = box[0];
    placed.box[1] = box[1];
    return placed;
  }
  // The centre is carried over, not the corner, because the box keeps its size and its rotation is
  // stored apart. With pivot and centre at (100, 100) and a 90 degree turn, a 20 by 20 box at
  // (120, 90) has offset (30, 0), which turns to (0, 30) and puts the corner at (90, 120).
  double dx = static_cast<double>(box[0]) + box[2] / 2.0 - pivotX;
  double dy = static_cast<double>(box[1]) + box[3] / 2.0 - pivotY;
  turn_vector(*this, dx, dy);
  placed.box[0] = display::clamp_px(static_cast<float>(centreX + dx - box[2] / 2.0));
  placed.box[1] = display::clamp_px(static_cast<float>(centreY + dy - box[3] / 2.0));
  return placed;
}

GroupTurn GroupTurn::enter(const float box[4], float rotation_deg, bool flip_h, bool flip_v) const {
  GroupTurn inner;
  inner.pivotX = static_cast<double>(box[0]) + box[2] / 2.0;
  inner.pivotY = static_cast<double>(box[1]) + box[3] / 2.0;
  double dx = inner.pivotX - pivotX;
  double dy = inner.pivotY - pivotY;
  if (!turned) {
    inner.centreX = inner.pivotX;
    inner.centreY = inner.pivotY;
  } else {
    turn_vector(*this, dx, dy);
    inner.centreX = centreX + dx;
    inner.centreY = centreY + dy;
  }
  inner.rotationDeg = composed_rotation(*this, rotation_deg);
  inner.flipH = flipH != flip_h;
  inner.flipV = flipV != flip_v;
  // Stays set once an outer group turns, even if the angles cancel to 0, because the centre may
  // still have moved away from the pivot.
  inner.turned = turned || rotation_deg != 0 || flip_h || flip_v;
  return inner;
}

void PlacementTransform::local_box(int64_t x, int64_t y, int64_t width, int64_t height, float box[4]) const {
  box[0] = display::clamp_px(offsetX + static_cast<float>(x) * scaleX);
  box[1] = display::clamp_px(offsetY + static_cast<float>(y) * scaleY);
  box[2] = display::clamp_px(std::fabs(static_cast<float>(width) * scaleX));
  box[3] = display::clamp_px(std::fabs(static_cast<float>(height) * scaleY));
}

PlacementTransform PlacementTransform::members(const float local[4], const pptx::ShapeTransform& group,
                                               float rotation_deg, bool flip_h, bool flip_v) const {
  PlacementTransform inner;
  // A group without a child extent uses its own size, so its members keep their scale relative to
  // it.
  const int64_t child_width = group.child_width.value_or(group.width);
  const int64_t child_height = group.child_height.value_or(group.height);
  inner.scaleX = child_width == 0 ? scaleX : display::clamp_px(local[2] / static_cast<float>(child_width));
  inner.scaleY = child_height == 0 ? scaleY : display::clamp_px(local[3] / static_cast<float>(child_height));
  // Makes the child origin land on the group's corner. For a local box at x 50, 200 wide, with
  // child_x 100 and child_width 400, the scale is 0.5 and the offset 0, so a member at 100 lands
  // at 50.
  inner.offsetX = display::clamp_px(local[0] - static_cast<float>(group.child_x.value_or(0)) * inner.scaleX);
  inner.offsetY = display::clamp_px(local[1] - static_cast<float>(group.child_y.value_or(0)) * inner.scaleY);
  inner.turn = turn.enter(local, rotation_deg, flip_h, flip_v);
  return inner;
}

PlacementTransform PlacementTransform::members_in_place(const float local[4], float rotation_deg, bool flip_h,
                                                        bool flip_v) const {
  PlacementTransform inner = *this;
  inner.turn = turn.enter(local, rotation_deg, flip_h, flip_v);
  return inner;
}

}  // namespace vmq::render

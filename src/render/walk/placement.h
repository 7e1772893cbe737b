// Where a level of a shape tree lands on the slide. The EMU-to-pixel map of
// the level (offset and scale) places a node's box in its group's own,
// unturned frame; the enclosing groups' turns and mirrors, composed, then
// carry the box's centre and orientation to the slide.
#pragma once

#include <cstdint>
#include <string>

#include "display/records/primitive.h"
#include "display/units.h"
#include "pptx/model/shape/transform.h"

namespace vmq::render {

// A node's box and orientation in slide pixels.
struct NodePlacement {
  float box[4] = {0, 0, 0, 0};  // x, y, w, h
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;

  display::PrimitiveTransform transform() const { return {rotationDeg, flipH, flipV}; }
};

// The composed turn and mirrors of the groups around a level: a point p of
// the level's frame goes to centre + R(rotation) · M(flips) · (p - pivot).
struct GroupTurn {
  double centreX = 0, centreY = 0;  // the innermost group's box centre on the slide
  double pivotX = 0, pivotY = 0;    // the same centre in the level's own frame
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
  bool turned = false;  // some enclosing group turns or mirrors; else the map is the identity

  // A box and orientation given in the level's frame, on the slide.
  NodePlacement place(const float box[4], float rotation_deg, bool flip_h, bool flip_v) const;
  // The turn of the level inside a group whose box and orientation are
  // given in this level's frame.
  GroupTurn enter(const float box[4], float rotation_deg, bool flip_h, bool flip_v) const;
};

// What identifies a drawn node in the primitives it makes.
struct NodeIdentity {
  uint32_t objectId = 0;
  std::string shapeId;
  std::string name;
};

// A primitive of `content` with the node's identity, box and orientation.
display::Primitive node_primitive(const NodeIdentity& identity, const NodePlacement& placement,
                                  display::PrimitiveContent content);

struct PlacementTransform {
  float offsetX = 0;  // pixel position of EMU coordinate 0
  float offsetY = 0;
  float scaleX = display::kPxPerEmu;  // pixels per EMU
  float scaleY = display::kPxPerEmu;
  GroupTurn turn;

  // The node's box in the level's frame: offset + EMU × scale, sizes taken
  // by magnitude, each value clamped.
  void local_box(int64_t x, int64_t y, int64_t width, int64_t height, float box[4]) const;
  // The placement of a group's members: its child extent mapped onto its box
  // (an axis without extent keeps this scale), inside the group's turn.
  PlacementTransform members(const float local[4], const pptx::ShapeTransform& group, float rotation_deg,
                             bool flip_h, bool flip_v) const;
  // The same inside a group with no child space of its own.
  PlacementTransform members_in_place(const float local[4], float rotation_deg, bool flip_h, bool flip_v) const;
};

}  // namespace vmq::render

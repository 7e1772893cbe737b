// ShapeNode: one node of a shape tree: a shape, a picture, a graphic frame
// or a group of further nodes. Every kind starts with a ShapeHeader.
#pragma once

#include <variant>
#include <vector>

#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/picture/picture.h"
#include "pptx/model/shape/shape.h"

namespace vmq::pptx {

struct GraphicFrame {
  ShapeHeader header;
  GraphicFrameData data;

  bool operator==(const GraphicFrame&) const = default;
};

struct ShapeNode;

struct GroupShape {
  ShapeHeader header;
  std::vector<ShapeNode> children;  // drawing order

  bool operator==(const GroupShape& other) const;
};

// Alternatives in tag order: "shape", "picture", "graphicFrame", "group".
struct ShapeNode : std::variant<Shape, Picture, GraphicFrame, GroupShape> {
  using variant::variant;

  const ShapeHeader& header() const;
  ShapeHeader& header();
};

// Deepest group nesting a shape tree may have. Each level costs two JSON
// nesting levels and the package text allows 127 in all, with room left
// for the package around the tree and the deepest leaf records; trees
// read from a package are cut to this depth so their text reads back.
inline constexpr int kMaxGroupNesting = 32;

// Levels of groups in `nodes` (0 for a tree without groups); counts
// without recursing, so hostile depths are measured safely.
int group_nesting(const std::vector<ShapeNode>& nodes);

}  // namespace vmq::pptx

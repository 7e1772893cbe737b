// The shape tree walk: the children of an "spTree" (or of a group) into
// shape-tree nodes, with groups, alternate content and group fills.
#pragma once

#include <optional>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "opc/package_error.h"
#include "pptx/model/tree/shape_node.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Nodes of the element's children in document order. Groups nested deeper
// than kMaxGroupNesting (alternate-content blocks count as a level too)
// are left out with their members, so the walk's depth stays bounded and
// the tree's JSON text stays readable.
opc::PackageResult<std::vector<ShapeNode>> read_shape_tree(const XmlElement& tree, PartContext context);
// A "grpSp" element into a group node; its members' group fills resolved
// from its own fill when that is not itself "grpFill".
opc::PackageResult<ShapeNode> read_group_shape(const XmlElement& group, PartContext context);

// Replaces every "group" fill of a shape or picture (into groups) with a
// copy of `group_fill`, or removes it when there is none.
void resolve_group_fills(std::vector<ShapeNode>& nodes, const std::optional<drawingml::ShapeFill>& group_fill);

}  // namespace vmq::pptx::read

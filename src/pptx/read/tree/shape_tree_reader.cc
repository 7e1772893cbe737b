#include "pptx/read/tree/shape_tree_reader.h"

#include <algorithm>

#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/shape/shape_header_reader.h"
#include "pptx/read/shape/shape_readers.h"
#include "pptx/xml/alternate_content.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using NodesResult = opc::PackageResult<std::vector<ShapeNode>>;
using Failure = std::optional<opc::PackageError>;

Failure read_tree_into(const XmlElement& tree, PartContext context, int depth, std::vector<ShapeNode>& nodes);

Failure read_group_into(const XmlElement& group, PartContext context, int depth, GroupShape& out) {
  if (auto error = count_shape(context.budget, context.part_path)) return error;
  const XmlElement* group_pr = child_named(group, "grpSpPr");
  std::optional<drawingml::ShapeFill> group_fill;
  if (group_pr) group_fill = first_child_fill(*group_pr);
  if (auto error = read_tree_into(group, context, depth, out.children)) return error;
  if (group_fill && group_fill->type != "group") resolve_group_fills(out.children, group_fill);
  out.header = read_shape_header(child_named(group, "nvGrpSpPr"), group_pr ? child_named(*group_pr, "xfrm") : nullptr);
  return std::nullopt;
}

// A node of kind T made at the end of `nodes`, for a reader to fill.
template <typename T>
T& new_node(std::vector<ShapeNode>& nodes) {
  return std::get<T>(nodes.emplace_back(std::in_place_type<T>));
}

// Appends the nodes of the tree's children. `depth` counts the groups and
// alternate-content blocks around `tree`.
Failure read_tree_into(const XmlElement& tree, PartContext context, int depth, std::vector<ShapeNode>& nodes) {
  // Room for one node per child element (a few are not shapes), so the
  // list does not move its nodes as it grows. Spliced alternate content
  // asks for more room in the same list: at least doubled, so that many
  // blocks still move each node only a few times.
  size_t elements = 0;
  for (const XmlNode& node : tree.children) elements += node.is_element() ? 1 : 0;
  if (nodes.capacity() - nodes.size() < elements)
    nodes.reserve(std::max(nodes.size() + elements, 2 * nodes.capacity()));
  for (const XmlNode& node : tree.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    Failure error;
    if (name == "sp" || name == "cxnSp") {
      error = read_sp_into(*child, context, new_node<Shape>(nodes));
    } else if (name == "pic") {
      error = read_pic_into(*child, context, new_node<Picture>(nodes));
    } else if (name == "graphicFrame") {
      error = read_graphic_frame_into(*child, context, new_node<GraphicFrame>(nodes));
    } else if (name == "grpSp") {
      if (depth >= kMaxGroupNesting) continue;
      error = read_group_into(*child, context, depth + 1, new_node<GroupShape>(nodes));
    } else if (name == "AlternateContent") {
      if (depth >= kMaxGroupNesting) continue;
      auto branch = select_alternate_content(*child);
      const XmlElement* chosen = branch ? child->children[*branch].as_element() : nullptr;
      if (!chosen) continue;
      // The chosen branch's nodes take the block's place in this list.
      error = read_tree_into(*chosen, context, depth + 1, nodes);
    }
    if (error) return error;
  }
  return std::nullopt;
}

}  // namespace

NodesResult read_shape_tree(const XmlElement& tree, PartContext context) {
  std::vector<ShapeNode> nodes;
  if (auto error = read_tree_into(tree, context, 0, nodes)) return std::move(*error);
  return nodes;
}

opc::PackageResult<ShapeNode> read_group_shape(const XmlElement& group, PartContext context) {
  ShapeNode node(std::in_place_type<GroupShape>);
  if (auto error = read_group_into(group, context, 1, std::get<GroupShape>(node))) return std::move(*error);
  return node;
}

void resolve_group_fills(std::vector<ShapeNode>& nodes, const std::optional<drawingml::ShapeFill>& group_fill) {
  // Walks nested groups with an explicit stack: no recursion over depth.
  std::vector<std::vector<ShapeNode>*> pending{&nodes};
  while (!pending.empty()) {
    std::vector<ShapeNode>* list = pending.back();
    pending.pop_back();
    for (ShapeNode& node : *list) {
      Boxed<drawingml::ShapeFill>* fill = nullptr;
      if (auto* shape = std::get_if<Shape>(&node)) fill = &shape->fill;
      if (auto* picture = std::get_if<Picture>(&node)) fill = &picture->fill;
      if (auto* group = std::get_if<GroupShape>(&node)) pending.push_back(&group->children);
      if (fill && *fill && (*fill)->type == "group") *fill = group_fill;
    }
  }
}

}  // namespace vmq::pptx::read

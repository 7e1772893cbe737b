#include "pptx/read/tree/shape_tree_reader.h"

#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/shape/shape_header_reader.h"
#include "pptx/read/shape/shape_readers.h"
#include "pptx/xml/alternate_content.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using NodesResult = opc::PackageResult<std::vector<ShapeNode>>;

NodesResult read_tree_at(const XmlElement& tree, PartContext context, int depth);

opc::PackageResult<ShapeNode> read_group_at(const XmlElement& group, PartContext context, int depth) {
  if (auto error = count_shape(context.budget, context.part_path)) return std::move(*error);
  const XmlElement* group_pr = child_named(group, "grpSpPr");
  std::optional<drawingml::ShapeFill> group_fill;
  if (group_pr) group_fill = first_child_fill(*group_pr);
  auto members = read_tree_at(group, context, depth);
  if (auto* error = std::get_if<opc::PackageError>(&members)) return std::move(*error);
  GroupShape out;
  out.children = std::move(std::get<std::vector<ShapeNode>>(members));
  if (group_fill && group_fill->type != "group") resolve_group_fills(out.children, group_fill);
  out.header = read_shape_header(child_named(group, "nvGrpSpPr"), group_pr ? child_named(*group_pr, "xfrm") : nullptr);
  return ShapeNode{std::move(out)};
}

// Appends one reader's node, or hands back its error.
std::optional<opc::PackageError> append(opc::PackageResult<ShapeNode> node, std::vector<ShapeNode>& nodes) {
  if (auto* error = std::get_if<opc::PackageError>(&node)) return std::move(*error);
  nodes.push_back(std::move(std::get<ShapeNode>(node)));
  return std::nullopt;
}

// `depth` counts the groups and alternate-content blocks around `tree`.
NodesResult read_tree_at(const XmlElement& tree, PartContext context, int depth) {
  std::vector<ShapeNode> nodes;
  for (const XmlNode& node : tree.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    std::optional<opc::PackageError> error;
    if (name == "sp" || name == "cxnSp") {
      error = append(read_sp(*child, context), nodes);
    } else if (name == "pic") {
      error = append(read_pic(*child, context), nodes);
    } else if (name == "graphicFrame") {
      error = append(read_graphic_frame(*child, context), nodes);
    } else if (name == "grpSp") {
      if (depth >= kMaxGroupNesting) continue;
      error = append(read_group_at(*child, context, depth + 1), nodes);
    } else if (name == "AlternateContent") {
      if (depth >= kMaxGroupNesting) continue;
      auto branch = select_alternate_content(*child);
      const XmlElement* chosen = branch ? child->children[*branch].as_element() : nullptr;
      if (!chosen) continue;
      auto spliced = read_tree_at(*chosen, context, depth + 1);
      if (auto* failed = std::get_if<opc::PackageError>(&spliced)) return std::move(*failed);
      for (ShapeNode& inner : std::get<std::vector<ShapeNode>>(spliced)) nodes.push_back(std::move(inner));
    }
    if (error) return std::move(*error);
  }
  return nodes;
}

}  // namespace

NodesResult read_shape_tree(const XmlElement& tree, PartContext context) { return read_tree_at(tree, context, 0); }

opc::PackageResult<ShapeNode> read_group_shape(const XmlElement& group, PartContext context) {
  return read_group_at(group, context, 1);
}

void resolve_group_fills(std::vector<ShapeNode>& nodes, const std::optional<drawingml::ShapeFill>& group_fill) {
  // Walks nested groups with an explicit stack: no recursion over depth.
  std::vector<std::vector<ShapeNode>*> pending{&nodes};
  while (!pending.empty()) {
    std::vector<ShapeNode>* list = pending.back();
    pending.pop_back();
    for (ShapeNode& node : *list) {
      std::optional<drawingml::ShapeFill>* fill = nullptr;
      if (auto* shape = std::get_if<Shape>(&node)) fill = &shape->fill;
      if (auto* picture = std::get_if<Picture>(&node)) fill = &picture->fill;
      if (auto* group = std::get_if<GroupShape>(&node)) pending.push_back(&group->children);
      if (fill && *fill && (*fill)->type == "group") *fill = group_fill;
    }
  }
}

}  // namespace vmq::pptx::read

#include "render/walk/inheritance_chain.h"

#include "edit/layout/placeholder_inheritance.h"

namespace vmq::render {

const pptx::ShapeNode* find_node_by_id(std::span<const pptx::ShapeNode> nodes, uint32_t id) {
  for (const pptx::ShapeNode& node : nodes) {
    if (node.header().id == id) return &node;
    if (const auto* group = std::get_if<pptx::GroupShape>(&node)) {
      if (const pptx::ShapeNode* found = find_node_by_id(group->children, id)) return found;
    }
  }
  return nullptr;
}

InheritanceChain inheritance_chain(const display::LayoutContext& context, const pptx::ShapeRecord& record) {
  InheritanceChain chain;
  if (record.sourceId != 0 && context.slide != nullptr) {
    chain.nodes[0] = find_node_by_id(context.slide->shapes, record.sourceId);
  }
  if (record.placeholder) {
    if (context.layout != nullptr) {
      chain.nodes[1] = edit::find_matching_placeholder(context.layout->shapes, *record.placeholder);
    }
    if (context.master != nullptr) {
      chain.nodes[2] = edit::find_matching_placeholder(context.master->shapes, *record.placeholder);
    }
  }
  return chain;
}

}  // namespace vmq::render

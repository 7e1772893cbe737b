#include "pptx/model/tree/shape_node.h"

#include <algorithm>
#include <utility>

namespace vmq::pptx {

bool GroupShape::operator==(const GroupShape& other) const {
  return header == other.header && children == other.children;
}

const ShapeHeader& ShapeNode::header() const {
  return std::visit([](const auto& node) -> const ShapeHeader& { return node.header; }, *this);
}

ShapeHeader& ShapeNode::header() {
  return std::visit([](auto& node) -> ShapeHeader& { return node.header; }, *this);
}

int group_nesting(const std::vector<ShapeNode>& nodes) {
  // Explicit stack of (list, depth of the groups holding it).
  std::vector<std::pair<const std::vector<ShapeNode>*, int>> pending{{&nodes, 0}};
  int deepest = 0;
  while (!pending.empty()) {
    auto [list, depth] = pending.back();
    pending.pop_back();
    for (const ShapeNode& node : *list) {
      if (const auto* group = std::get_if<GroupShape>(&node)) {
        deepest = std::max(deepest, depth + 1);
        pending.emplace_back(&group->children, depth + 1);
      }
    }
  }
  return deepest;
}

}  // namespace vmq::pptx

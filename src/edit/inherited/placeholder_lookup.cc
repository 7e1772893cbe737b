#include "edit/inherited/placeholder_lookup.h"

#include <utility>

#include "pptx/read/shape/placeholder_match.h"

namespace vmq::edit {
namespace {

// Depth first without recursion: trees from peers may nest deeply.
template <typename Match>
const pptx::ShapeNode* first_node(std::span<const pptx::ShapeNode> shapes, Match match) {
  std::vector<std::pair<std::span<const pptx::ShapeNode>, size_t>> stack{{shapes, 0}};
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next >= list.size()) {
      stack.pop_back();
      continue;
    }
    const pptx::ShapeNode& node = list[next++];
    if (match(node)) return &node;
    if (const auto* group = std::get_if<pptx::GroupShape>(&node)) {
      stack.emplace_back(std::span<const pptx::ShapeNode>(group->children), 0);
    }
  }
  return nullptr;
}

const pptx::ShapeNode* sized(const pptx::ShapeNode* node) {
  if (node == nullptr) return nullptr;
  const auto& t = node->header().transform;
  return t.width > 0 && t.height > 0 ? node : nullptr;
}

}  // namespace

ResolvedSource layout_by_part_path(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                                   std::optional<std::string_view> layout_part_path) {
  const LayoutChain chain = resolve_layout_chain(package, slide_part_path, layout_part_path);
  ResolvedSource resolved;
  if (chain.slide != nullptr) resolved.slide_shapes = chain.slide->shapes;
  resolved.layout = chain.layout;
  resolved.master = chain.master;
  return resolved;
}

const pptx::ShapeNode* find_shape_node_by_id(std::span<const pptx::ShapeNode> shapes, uint32_t id) {
  return first_node(shapes, [id](const pptx::ShapeNode& node) { return node.header().id == id; });
}

const pptx::ShapeNode* find_placeholder_node(std::span<const pptx::ShapeNode> shapes,
                                             const pptx::Placeholder& placeholder) {
  return first_node(shapes, [&](const pptx::ShapeNode& node) {
    const auto& own = node.header().placeholder;
    return own && pptx::placeholder_type_eq(*own, placeholder);
  });
}

const pptx::ShapeNode* layout_or_master_placeholder(const pptx::SlideLayout* layout, const pptx::SlideMaster* master,
                                                    const pptx::Placeholder& placeholder) {
  if (layout != nullptr) {
    if (const auto* node = sized(find_placeholder_node(layout->shapes, placeholder))) return node;
  }
  if (master != nullptr) return sized(find_placeholder_node(master->shapes, placeholder));
  return nullptr;
}

const pptx::ShapeNode* inherited_placeholder_transform(const ResolvedSource& resolved, uint32_t source_id,
                                                       const std::optional<pptx::Placeholder>& placeholder) {
  if (!placeholder) return nullptr;
  if (source_id != 0) {
    const auto* own = find_shape_node_by_id(resolved.slide_shapes, source_id);
    if (own != nullptr && !transform_is_empty(own->header().transform)) return nullptr;
  }
  return layout_or_master_placeholder(resolved.layout, resolved.master, *placeholder);
}

bool transform_is_empty(const pptx::ShapeTransform& t) {
  return t.x == 0 && t.y == 0 && t.width == 0 && t.height == 0 && t.rotation_deg == 0.0 && !t.flip_h && !t.flip_v &&
         !t.child_x && !t.child_y && !t.child_width && !t.child_height;
}

}  // namespace vmq::edit

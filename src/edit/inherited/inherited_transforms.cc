#include "edit/inherited/inherited_transforms.h"

namespace vmq::edit {

pptx::InheritedTransform inherited_transform_of_node(const pptx::ShapeNode& node) {
  const auto& t = node.header().transform;
  return pptx::InheritedTransform{t.x, t.y, t.width, t.height, t.rotation_deg, t.flip_h, t.flip_v};
}

std::optional<pptx::InheritedTransform> inherited_transform_for(const ResolvedSource& resolved, uint32_t source_id,
                                                                const std::optional<pptx::Placeholder>& placeholder,
                                                                int64_t width, int64_t height) {
  if (width > 0 && height > 0) return std::nullopt;
  const pptx::ShapeNode* node = inherited_placeholder_transform(resolved, source_id, placeholder);
  if (node == nullptr) return std::nullopt;
  return inherited_transform_of_node(*node);
}

// Records nest at most 128 levels (the readers refuse deeper trees), which
// bounds the recursion.
void apply_inherited_transforms(std::vector<pptx::ShapeRecord>& shapes, const ResolvedSource& resolved) {
  for (auto& record : shapes) {
    record.inherited =
        inherited_transform_for(resolved, record.sourceId, record.placeholder, record.width, record.height);
    apply_inherited_transforms(record.children, resolved);
  }
}

}  // namespace vmq::edit

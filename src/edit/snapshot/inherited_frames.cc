#include "edit/snapshot/inherited_frames.h"

#include "edit/layout/layout_chain.h"
#include "edit/layout/placeholder_inheritance.h"

namespace vmq::edit {
namespace {

std::optional<InheritedTransform> frame_of(const pptx::ShapeNode* node) {
  if (node == nullptr) return std::nullopt;
  const auto& t = node->header().transform;
  return InheritedTransform{t.x, t.y, t.width, t.height, t.rotation_deg, t.flip_h, t.flip_v};
}

std::optional<InheritedTransform> inherited_frame(const ShapeRecord& record, const LayoutChain& chain) {
  if ((record.width > 0 && record.height > 0) || !record.placeholder) return std::nullopt;
  if (chain.layout != nullptr) {
    if (auto frame = frame_of(find_matching_placeholder(chain.layout->shapes, *record.placeholder))) return frame;
  }
  if (chain.master != nullptr) return frame_of(find_matching_placeholder(chain.master->shapes, *record.placeholder));
  return std::nullopt;
}

// Records nest at most 128 levels (the tree reader refuses deeper ones).
void fill_frames(std::vector<ShapeRecord>& records, const LayoutChain& chain) {
  for (auto& record : records) {
    record.inherited = inherited_frame(record, chain);
    fill_frames(record.children, chain);
  }
}

std::optional<std::string_view> as_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

void apply_inherited_frames(std::vector<ShapeRecord>& shapes, const pptx::PptxPackage& package,
                            const std::optional<std::string>& slide_part_path,
                            const std::optional<std::string>& layout_part_path) {
  fill_frames(shapes, resolve_layout_chain(package, as_view(slide_part_path), as_view(layout_part_path)));
}

}  // namespace vmq::edit

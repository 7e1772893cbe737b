/*
 * Finds the layout that a slide's part paths lead to and sets inherited frames from it, with one
 * layout lookup per call, whether for a whole shape tree or a single record.
 */
#include "edit/snapshot/inherited_frames.h"

#include "edit/inherited/inherited_transforms.h"

namespace vmq::edit {
namespace {

// The view points into the caller's string, which must outlive its use; an absent path stays
// absent instead of turning into an empty one.
std::optional<std::string_view> as_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

void apply_inherited_frames(std::vector<ShapeRecord>& shapes, const pptx::PptxPackage& package,
                            const std::optional<std::string>& slide_part_path,
                            const std::optional<std::string>& layout_part_path) {
  apply_inherited_transforms(shapes, layout_by_part_path(package, as_view(slide_part_path), as_view(layout_part_path)));
}

void apply_inherited_frame(ShapeRecord& shape, const pptx::PptxPackage& package,
                           const std::optional<std::string>& slide_part_path,
                           const std::optional<std::string>& layout_part_path) {
  const ResolvedSource resolved = layout_by_part_path(package, as_view(slide_part_path), as_view(layout_part_path));
  // Plain assignment, so a frame left from before the change is replaced by the new result.
  shape.inherited = inherited_transform_for(resolved, shape.sourceId, shape.placeholder, shape.width, shape.height);
}

}  // namespace vmq::edit

// Until the shape element writers are in place, a slide part can be written
// only where its shapes stay exactly as they were: every other request is
// refused with a write error instead of a package that loses the edit.
#include <variant>

#include "pptx/write/shape_slots.h"
#include "pptx/write/slide_shapes.h"

namespace vmq::pptx::write {

PackageStatus patch_shape_element(XmlElement& container, const std::vector<ShapePatch>& patches,
                                  SlideWriteContext& slide) {
  const std::vector<ShapeSlot> slots = collect_shape_slots(container, slide.with_connectors);
  bool unchanged = patches.size() == slots.size();
  for (size_t i = 0; unchanged && i < patches.size(); ++i) {
    const auto* keep = std::get_if<KeepShape>(&patches[i]);
    unchanged = keep != nullptr && keep->source_index == i;
  }
  if (unchanged) return std::nullopt;
  return opc::PackageError::write(slide.part_path, "writing shape changes is not supported yet");
}

opc::PackageResult<XmlElement> build_shape_element(const NewShapeSpec&, SlideWriteContext& slide) {
  return opc::PackageError::write(slide.part_path, "writing new shapes is not supported yet");
}

}  // namespace vmq::pptx::write

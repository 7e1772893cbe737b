#include "pptx/write/save_plan.h"

#include <tuple>

namespace vmq::pptx::write {

// Written out: the record holds patches, which hold records.
bool ShapeUpdate::operator==(const ShapeUpdate& other) const {
  const auto fields = [](const ShapeUpdate& u) {
    return std::tie(u.offset, u.extent, u.fallback_transform, u.rewrite_rotation, u.adjustments_changed,
                    u.adjust_values, u.fill, u.outline, u.text_bodies, u.children, u.name, u.hidden, u.geometry,
                    u.rotation_deg, u.flip_h, u.flip_v, u.media);
  };
  return fields(*this) == fields(other);
}

}  // namespace vmq::pptx::write

// The shape slots of a shape container ("spTree" or "grpSp"): its shape
// elements in document order, looking through the chosen branch of
// mc:AlternateContent blocks, connectors counted only when the package's
// shapes were read with them. A model shape's source index is its slot.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pptx/xml/element.h"

namespace vmq::pptx::write {

struct ShapeSlot {
  size_t top = 0;            // the container child holding the slot
  std::vector<size_t> path;  // inside an mc:AlternateContent: branch index, child index, per level
};

bool is_shape_element(std::string_view local, bool with_connectors);

std::vector<ShapeSlot> collect_shape_slots(const XmlElement& container, bool with_connectors);

}  // namespace vmq::pptx::write

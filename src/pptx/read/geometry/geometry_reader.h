// The geometry a shape or picture names in "spPr": the preset name (or
// "custom" / "rect") and the preset's adjust values, whose guide formulas
// are evaluated here against the shape's size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pptx/model/geometry/adjust_values.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Width and height in EMU, both greater than 0.
struct ShapeSize {
  double width = 0;
  double height = 0;
};

// The size from "xfrm"/"ext" of `sp_pr`, when both extents read and are positive.
std::optional<ShapeSize> read_shape_size(const XmlElement* sp_pr);

std::string read_geometry_name(const XmlElement* sp_pr);
AdjustValues read_adjust_values(const XmlElement* sp_pr, std::optional<ShapeSize> size);

}  // namespace vmq::pptx::read

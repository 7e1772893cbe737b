// The header every shape-tree node carries: identity from "cNvPr", the
// placeholder from "nvPr", and the box, rotation and flips of the transform.
#pragma once

#include "pptx/model/shape/shape_header.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Either element may be null; the header is then built from defaults.
ShapeHeader read_shape_header(const XmlElement* non_visual, const XmlElement* transform);

}  // namespace vmq::pptx::read

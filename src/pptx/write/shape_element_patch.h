// Writing a shape update onto one kept shape element of a re-read slide:
// its transform, name and visibility, fill, line, preset geometry and
// adjustments, text bodies and, for a group, its members. Everything the
// update does not name stays as the source has it.
#pragma once

#include "drawingml/model/shape_outline.h"
#include "opc/package_error.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/slide_shapes.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

PackageStatus patch_one_shape(XmlElement& shape, const ShapeUpdate& update, SlideWriteContext& slide);

// Writes the outline into the properties element ("spPr" or "grpSpPr"):
// an existing line that differs only in its width gets the new width, any
// other change replaces the line whole.
void patch_line_element(XmlElement& properties, const drawingml::ShapeOutline& outline, std::string_view prefix);

}  // namespace vmq::pptx::write

// Model colours, fills and outlines back into DrawingML elements. Every
// element is named with the DrawingML prefix the caller passes (the part's
// own binding; empty gives bare names); attributes carry no prefix. The
// writers only build elements: where they go is the caller's business.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/model/color_value.h"
#include "drawingml/model/gradient_fill.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "opc/package_error.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

// "srgbClr" (rgb wins) or "schemeClr" with its transforms; none when the
// colour has neither rgb nor a theme slot.
std::optional<XmlElement> write_color(const drawingml::ColorValue& color, std::string_view prefix);

// "noFill", "solidFill" or "gradFill"; any other fill type, or a fill that
// cannot be written, fails as a write error of `part`.
opc::PackageResult<XmlElement> write_fill(const drawingml::ShapeFill& fill, std::string_view prefix,
                                          std::string_view part);

// "gradFill" with its stop list and shading; none when a stop's colour
// cannot be written.
std::optional<XmlElement> write_gradient(const drawingml::GradientFill& gradient, std::string_view prefix);

// "ln"; an outline with nothing set is a line switched off ("noFill").
XmlElement write_line(const drawingml::ShapeOutline& outline, std::string_view prefix);

}  // namespace vmq::pptx::write

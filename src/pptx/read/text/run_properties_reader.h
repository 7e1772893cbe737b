// Character formatting ("rPr", "endParaRPr", "defRPr") into RunProperties.
#pragma once

#include <optional>
#include <vector>

#include "drawingml/model/color_value.h"
#include "pptx/model/text/run_properties.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Every field absent for a null element.
RunProperties read_run_properties(const XmlElement* element);
// read_run_properties into a default record the caller holds where it belongs.
void read_run_properties_into(const XmlElement& element, RunProperties& properties);

// The colour of the lowest-positioned stop of a "gradFill" (the first
// written among equal positions).
std::optional<drawingml::ColorValue> first_gradient_stop_color(const XmlElement& grad_fill);

}  // namespace vmq::pptx::read

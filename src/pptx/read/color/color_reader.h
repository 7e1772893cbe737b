// DrawingML colour elements ("srgbClr", "schemeClr", "sysClr", "prstClr")
// into symbolic ColorValue records: theme slots stay names and transforms
// stay numbers, for colour resolution to turn into hexadecimal later.
#pragma once

#include <optional>

#include "drawingml/model/color_value.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// The colour one element stands for; none for any other element (hslClr
// and scrgbClr included). A known kind without its value keeps only its
// transforms.
std::optional<drawingml::ColorValue> read_color(const XmlElement& element);

// The first child element, in document order, that read_color accepts.
std::optional<drawingml::ColorValue> first_child_color(const XmlElement& container);

}  // namespace vmq::pptx::read

// DrawingML fill elements into fill records: the fill kind with its colour
// or gradient, and the picture of a picture fill (read beside the kind).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "drawingml/model/gradient_fill.h"
#include "drawingml/model/shape_fill.h"
#include "pptx/model/picture/picture_crop.h"
#include "pptx/model/picture/picture_fill.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// True for the six fill element names ("pattFill" included).
bool is_fill_element(std::string_view qualified_name);

// "noFill", "grpFill", "solidFill", "gradFill" and "blipFill" give a fill;
// "pattFill" and every other element give none.
std::optional<drawingml::ShapeFill> read_fill(const XmlElement& element);
// The first child element of `container` that read_fill turns into a fill.
std::optional<drawingml::ShapeFill> first_child_fill(const XmlElement& container);

// A "gradient" fill from the children of a "gradFill", with or without stops.
drawingml::ShapeFill read_gradient_fill(const XmlElement& grad_fill);
std::optional<drawingml::GradientStop> read_gradient_stop(const XmlElement& gs);
// The first "gradFill" child's gradient, when it has at least one stop.
std::optional<drawingml::GradientFill> read_line_gradient(const XmlElement& element);

// The picture of a "blipFill" element whose blip names an image.
std::optional<PictureFill> read_blip_fill(const XmlElement& element, const Relationships& relationships);

// The edge offsets "l", "t", "r", "b" of a "srcRect" or "fillRect".
PictureCrop read_edge_rect(const XmlElement* element);

}  // namespace vmq::pptx::read

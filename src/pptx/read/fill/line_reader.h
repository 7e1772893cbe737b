// Line properties ("ln") into outlines, with dashes, joins and line ends.
#pragma once

#include "drawingml/model/line_end.h"
#include "drawingml/model/shape_outline.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// An outline with nothing set when the line holds "noFill".
drawingml::ShapeOutline read_line(const XmlElement& ln);
// read_line into a default outline the caller holds where it belongs.
void read_line_into(const XmlElement& ln, drawingml::ShapeOutline& outline);
drawingml::LineEnd read_line_end(const XmlElement& end);

// A shape's or picture's own outline: none without "ln" or when "ln"
// switches the line off with "noFill".
std::optional<drawingml::ShapeOutline> read_frame_outline(const XmlElement* sp_pr);

}  // namespace vmq::pptx::read

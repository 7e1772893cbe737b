#include "pptx/read/fill/line_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {

using namespace drawingml;

ShapeOutline read_line(const XmlElement& ln) {
  ShapeOutline outline;
  read_line_into(ln, outline);
  return outline;
}

void read_line_into(const XmlElement& ln, ShapeOutline& outline) {
  if (child_named(ln, "noFill")) return;
  if (const XmlString* width = attribute_named(ln, "w")) outline.width = parse_number_text(*width);
  if (const XmlElement* solid = child_named(ln, "solidFill")) outline.color = first_child_color(*solid);
  outline.gradient = read_line_gradient(ln);
  if (const XmlElement* dash = child_named(ln, "prstDash")) outline.style = copy_attribute(*dash, "val");
  for (const XmlNode& node : ln.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    if (name == "round" || name == "bevel" || name == "miter") {
      outline.join = std::string(name);
      break;
    }
  }
  outline.cap = copy_attribute(ln, "cap");
  if (const XmlElement* head = child_named(ln, "headEnd")) outline.head_end = read_line_end(*head);
  if (const XmlElement* tail = child_named(ln, "tailEnd")) outline.tail_end = read_line_end(*tail);
}

LineEnd read_line_end(const XmlElement& end) {
  LineEnd line_end;
  line_end.type = copy_attribute(end, "type").value_or("none");
  line_end.width = copy_attribute(end, "w");
  line_end.length = copy_attribute(end, "len");
  return line_end;
}

std::optional<ShapeOutline> read_frame_outline(const XmlElement* sp_pr) {
  if (!sp_pr) return std::nullopt;
  const XmlElement* ln = child_named(*sp_pr, "ln");
  if (!ln || child_named(*ln, "noFill")) return std::nullopt;
  std::optional<ShapeOutline> outline;
  read_line_into(*ln, outline.emplace());
  return outline;
}

}  // namespace vmq::pptx::read

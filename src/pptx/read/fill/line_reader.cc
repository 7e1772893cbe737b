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

namespace {

// The first of each child a line reads, found in one pass: a line is read
// for every table cell border and most shapes, and a lookup per field
// scanned its children once each.
struct LineChildren {
  const XmlElement* no_fill = nullptr;
  const XmlElement* solid_fill = nullptr;
  const XmlElement* preset_dash = nullptr;
  const XmlElement* join = nullptr;  // "round", "bevel" or "miter"
  const XmlElement* head_end = nullptr;
  const XmlElement* tail_end = nullptr;
};

LineChildren line_children(const XmlElement& ln) {
  LineChildren found;
  for (const XmlNode& node : ln.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view name = local_part(child->name);
    const XmlElement** slot = nullptr;
    if (name == "noFill") {
      slot = &found.no_fill;
    } else if (name == "solidFill") {
      slot = &found.solid_fill;
    } else if (name == "prstDash") {
      slot = &found.preset_dash;
    } else if (name == "round" || name == "bevel" || name == "miter") {
      slot = &found.join;
    } else if (name == "headEnd") {
      slot = &found.head_end;
    } else if (name == "tailEnd") {
      slot = &found.tail_end;
    }
    if (slot && !*slot) *slot = child;
  }
  return found;
}

// Written in place: a line end moved out of a result and into its slot
// cost more than reading it.
void read_line_end_into(const XmlElement& end, LineEnd& line_end) {
  for (const XmlAttribute& attribute : end.attributes) {
    const std::string_view name = attribute.name;
    const std::string_view value = attribute.value;
    if (name == "type") {
      line_end.type.assign(value);
    } else if (name == "w") {
      line_end.width.emplace(value);
    } else if (name == "len") {
      line_end.length.emplace(value);
    }
  }
}

}  // namespace

void read_line_into(const XmlElement& ln, ShapeOutline& outline) {
  const LineChildren children = line_children(ln);
  if (children.no_fill) return;
  if (const XmlString* width = attribute_named(ln, "w")) outline.width = parse_number_text(*width);
  if (children.solid_fill) outline.color = first_child_color(*children.solid_fill);
  outline.gradient = read_line_gradient(ln);
  if (children.preset_dash) outline.style = copy_attribute(*children.preset_dash, "val");
  if (children.join) outline.join = std::string(local_part(children.join->name));
  outline.cap = copy_attribute(ln, "cap");
  if (children.head_end) read_line_end_into(*children.head_end, outline.head_end.emplace());
  if (children.tail_end) read_line_end_into(*children.tail_end, outline.tail_end.emplace());
}

LineEnd read_line_end(const XmlElement& end) {
  LineEnd line_end;
  read_line_end_into(end, line_end);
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

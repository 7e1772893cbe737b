#include "pptx/read/shape/shape_header_reader.h"

#include <array>
#include <string_view>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// Each element's attributes are looked at once below: names are unique, so
// one pass finds what a lookup per field would.

Placeholder read_placeholder(const XmlElement& ph) {
  Placeholder placeholder;
  for (const XmlAttribute& attribute : ph.attributes) {
    const XmlString& name = attribute.name;
    if (name == "type") placeholder.placeholder_type = attribute.value.str();
    else if (name == "idx") placeholder.index = parse_u32_text(attribute.value);
    else if (name == "orient") placeholder.orientation = attribute.value.str();
    else if (name == "sz") placeholder.size = attribute.value.str();
  }
  return placeholder;
}

ShapeTransform read_transform(const XmlElement& xfrm) {
  ShapeTransform transform;
  const auto [off, ext, ch_off, ch_ext] =
      children_named(xfrm, std::array<std::string_view, 4>{"off", "ext", "chOff", "chExt"});
  transform.x = read_i64_attribute(off, "x").value_or(0);
  transform.y = read_i64_attribute(off, "y").value_or(0);
  transform.width = read_i64_attribute(ext, "cx").value_or(0);
  transform.height = read_i64_attribute(ext, "cy").value_or(0);
  for (const XmlAttribute& attribute : xfrm.attributes) {
    const XmlString& name = attribute.name;
    if (name == "rot") {
      if (auto number = parse_finite_number(attribute.value)) transform.rotation_deg = *number / 60000;
    } else if (name == "flipH") {
      transform.flip_h = is_on_value(attribute.value);
    } else if (name == "flipV") {
      transform.flip_v = is_on_value(attribute.value);
    }
  }
  transform.child_x = read_i64_attribute(ch_off, "x");
  transform.child_y = read_i64_attribute(ch_off, "y");
  transform.child_width = read_i64_attribute(ch_ext, "cx");
  transform.child_height = read_i64_attribute(ch_ext, "cy");
  return transform;
}

void read_common_properties(const XmlElement& c_nv_pr, ShapeHeader& header) {
  for (const XmlAttribute& attribute : c_nv_pr.attributes) {
    const XmlString& name = attribute.name;
    if (name == "id") header.id = parse_u32_text(attribute.value).value_or(0);
    else if (name == "name") header.name = attribute.value.view();
    else if (name == "descr") header.description = attribute.value.str();
    else if (name == "hidden") header.hidden = is_on_value(attribute.value);
  }
}

}  // namespace

ShapeHeader read_shape_header(const XmlElement* non_visual, const XmlElement* transform) {
  ShapeHeader header;
  if (non_visual) {
    if (const XmlElement* nv_pr = child_named(*non_visual, "nvPr")) {
      if (const XmlElement* ph = child_named(*nv_pr, "ph")) header.placeholder = read_placeholder(*ph);
    }
    if (const XmlElement* c_nv_pr = child_named(*non_visual, "cNvPr")) read_common_properties(*c_nv_pr, header);
  }
  if (transform) header.transform = read_transform(*transform);
  return header;
}

}  // namespace vmq::pptx::read

#include "pptx/read/shape/shape_header_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

Placeholder read_placeholder(const XmlElement& ph) {
  Placeholder placeholder;
  placeholder.placeholder_type = copy_attribute(ph, "type");
  placeholder.index = read_u32_attribute(ph, "idx");
  placeholder.orientation = copy_attribute(ph, "orient");
  placeholder.size = copy_attribute(ph, "sz");
  return placeholder;
}

ShapeTransform read_transform(const XmlElement& xfrm) {
  ShapeTransform transform;
  const XmlElement* off = child_named(xfrm, "off");
  const XmlElement* ext = child_named(xfrm, "ext");
  const XmlElement* ch_off = child_named(xfrm, "chOff");
  const XmlElement* ch_ext = child_named(xfrm, "chExt");
  transform.x = read_i64_attribute(off, "x").value_or(0);
  transform.y = read_i64_attribute(off, "y").value_or(0);
  transform.width = read_i64_attribute(ext, "cx").value_or(0);
  transform.height = read_i64_attribute(ext, "cy").value_or(0);
  if (const XmlString* rot = attribute_named(xfrm, "rot")) {
    if (auto number = parse_finite_number(*rot)) transform.rotation_deg = *number / 60000;
  }
  transform.flip_h = flag_attribute_or_false(xfrm, "flipH");
  transform.flip_v = flag_attribute_or_false(xfrm, "flipV");
  transform.child_x = read_i64_attribute(ch_off, "x");
  transform.child_y = read_i64_attribute(ch_off, "y");
  transform.child_width = read_i64_attribute(ch_ext, "cx");
  transform.child_height = read_i64_attribute(ch_ext, "cy");
  return transform;
}

}  // namespace

ShapeHeader read_shape_header(const XmlElement* non_visual, const XmlElement* transform) {
  ShapeHeader header;
  if (non_visual) {
    if (const XmlElement* nv_pr = child_named(*non_visual, "nvPr")) {
      if (const XmlElement* ph = child_named(*nv_pr, "ph")) header.placeholder = read_placeholder(*ph);
    }
    if (const XmlElement* c_nv_pr = child_named(*non_visual, "cNvPr")) {
      header.id = read_u32_attribute(*c_nv_pr, "id").value_or(0);
      header.name = copy_attribute(*c_nv_pr, "name").value_or("");
      header.description = copy_attribute(*c_nv_pr, "descr");
      header.hidden = flag_attribute_or_false(*c_nv_pr, "hidden");
    }
  }
  if (transform) header.transform = read_transform(*transform);
  return header;
}

}  // namespace vmq::pptx::read

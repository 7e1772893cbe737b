#include "pptx/read/slide/common_slide_data.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/tree/shape_tree_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

void read_background(const XmlElement& bg, const Relationships& relationships, CommonSlideData& out) {
  const XmlElement* bg_pr = child_named(bg, "bgPr");
  const XmlElement* bg_ref = child_named(bg, "bgRef");
  if (bg_pr) {
    auto fill = first_child_fill(*bg_pr);
    if (fill && fill->type != "group") out.background = std::move(fill);
    for (const XmlNode& node : bg_pr->children) {
      const XmlElement* child = node.as_element();
      if (!child || !is_fill_element(child->name)) continue;
      out.background_picture = read_blip_fill(*child, relationships);
      break;
    }
  } else if (bg_ref) {
    drawingml::ShapeFill theme;
    theme.type = "theme";
    theme.color = first_child_color(*bg_ref);
    out.background = std::move(theme);
  }
  if (bg_ref) {
    drawingml::StyleReference reference;
    reference.index = read_u32_attribute(*bg_ref, "idx").value_or(0);
    reference.color = first_child_color(*bg_ref);
    out.background_reference = std::move(reference);
  }
}

}  // namespace

opc::PackageResult<CommonSlideData> read_common_slide_data(const XmlElement& root, PartContext context) {
  CommonSlideData out;
  const XmlElement* c_sld = child_named(root, "cSld");
  if (!c_sld) return out;
  out.name = copy_attribute(*c_sld, "name");
  if (const XmlElement* bg = child_named(*c_sld, "bg")) read_background(*bg, context.relationships, out);
  if (const XmlElement* tree = child_named(*c_sld, "spTree")) {
    auto shapes = read_shape_tree(*tree, context);
    if (auto* error = std::get_if<opc::PackageError>(&shapes)) return std::move(*error);
    out.shapes = std::move(std::get<std::vector<ShapeNode>>(shapes));
  }
  resolve_group_fills(out.shapes, std::nullopt);
  return out;
}

}  // namespace vmq::pptx::read

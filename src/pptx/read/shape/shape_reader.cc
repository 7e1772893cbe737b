#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/fill/blip_reader.h"
#include "pptx/read/fill/effects_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/fill/line_reader.h"
#include "pptx/read/geometry/custom_path_reader.h"
#include "pptx/read/geometry/geometry_reader.h"
#include "pptx/read/shape/shape_header_reader.h"
#include "pptx/read/shape/shape_readers.h"
#include "pptx/read/text/text_body_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// The picture of the first fill element of "spPr", when that is a "blipFill".
std::optional<PictureFill> first_picture_fill(const XmlElement& sp_pr, const Relationships& relationships) {
  for (const XmlNode& node : sp_pr.children) {
    const XmlElement* child = node.as_element();
    if (!child || !is_fill_element(child->name)) continue;
    return read_blip_fill(*child, relationships);
  }
  return std::nullopt;
}

}  // namespace

std::optional<opc::PackageError> read_sp_into(const XmlElement& sp, PartContext context, Shape& shape) {
  if (auto error = count_shape(context.budget, context.part_path)) return error;
  const XmlElement* sp_pr = child_named(sp, "spPr");
  const XmlElement* xfrm = sp_pr ? child_named(*sp_pr, "xfrm") : nullptr;
  const XmlElement* preset = sp_pr ? child_named(*sp_pr, "prstGeom") : nullptr;
  const XmlElement* custom = sp_pr ? child_named(*sp_pr, "custGeom") : nullptr;
  std::optional<ShapeSize> size = read_shape_size(sp_pr);

  if (custom && !preset) shape.paths = read_custom_geometry_paths(*custom, size);
  const XmlElement* non_visual = child_named(sp, "nvSpPr");
  if (!non_visual) non_visual = child_named(sp, "nvCxnSpPr");
  shape.header = read_shape_header(non_visual, xfrm);
  shape.geometry = read_geometry_name(sp_pr);
  shape.has_preset_geometry = preset != nullptr;
  shape.adjust_values = read_adjust_values(sp_pr, size);
  if (sp_pr) {
    shape.fill = first_child_fill(*sp_pr);
    shape.picture_fill = first_picture_fill(*sp_pr, context.relationships);
  }
  shape.outline = read_frame_outline(sp_pr);
  shape.effects = read_shape_effects(sp_pr);
  shape.style = read_shape_style(child_named(sp, "style"), sp_pr);
  if (const XmlElement* tx_body = child_named(sp, "txBody")) {
    auto body = read_text_body(*tx_body, context.budget, context.part_path);
    if (auto* error = std::get_if<opc::PackageError>(&body)) return std::move(*error);
    shape.text = std::move(std::get<TextBody>(body));
  }
  return std::nullopt;
}

opc::PackageResult<ShapeNode> read_sp(const XmlElement& sp, PartContext context) {
  ShapeNode node(std::in_place_type<Shape>);
  if (auto error = read_sp_into(sp, context, std::get<Shape>(node))) return std::move(*error);
  return node;
}

std::optional<opc::PackageError> read_pic_into(const XmlElement& pic, PartContext context, Picture& picture) {
  if (auto error = count_shape(context.budget, context.part_path)) return error;
  const XmlElement* blip_fill = child_named(pic, "blipFill");
  const XmlElement* blip = blip_fill ? child_named(*blip_fill, "blip") : nullptr;
  if (blip) {
    picture.relationship_id = resolve_blip_relationship_id(*blip, context.relationships);
    if (picture.relationship_id) picture.media_part_path = resolved_target_of(context.relationships, *picture.relationship_id);
  }
  const XmlElement* sp_pr = child_named(pic, "spPr");
  const XmlElement* xfrm = sp_pr ? child_named(*sp_pr, "xfrm") : nullptr;
  picture.header = read_shape_header(child_named(pic, "nvPicPr"), xfrm);
  if (blip_fill) picture.crop = read_edge_rect(child_named(*blip_fill, "srcRect"));
  if (blip) picture.effects = read_blip_effects(*blip);
  picture.geometry = read_geometry_name(sp_pr);
  picture.adjust_values = read_adjust_values(sp_pr, read_shape_size(sp_pr));
  if (sp_pr) picture.fill = first_child_fill(*sp_pr);
  picture.outline = read_frame_outline(sp_pr);
  picture.shape_effects = read_shape_effects(sp_pr);
  picture.style = read_shape_style(child_named(pic, "style"), sp_pr);
  return std::nullopt;
}

opc::PackageResult<ShapeNode> read_pic(const XmlElement& pic, PartContext context) {
  ShapeNode node(std::in_place_type<Picture>);
  if (auto error = read_pic_into(pic, context, std::get<Picture>(node))) return std::move(*error);
  return node;
}

}  // namespace vmq::pptx::read

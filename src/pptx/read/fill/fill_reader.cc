#include "pptx/read/fill/fill_reader.h"

#include <cmath>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/blip_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using namespace drawingml;

ShapeFill fill_of_type(std::string_view type) {
  ShapeFill fill;
  fill.type = std::string(type);
  return fill;
}

std::string gradient_type(const XmlElement* path) {
  if (!path) return "linear";
  const XmlString* value = attribute_named(*path, "path");
  if (!value) return "linear";
  if (*value == "rect") return "rectangular";
  if (*value == "circle") return "radial";
  return "path";
}

// Tile scale: trimmed number / 100000, kept when in (0, 100].
double tile_scale(const XmlElement& tile, std::string_view name) {
  const XmlString* value = attribute_named(tile, name);
  if (!value) return 1.0;
  auto number = parse_finite_number(trim_unicode_space(*value));
  if (!number) return 1.0;
  double scale = *number / 100000;
  return scale > 0 && std::isfinite(scale) && scale <= 100 ? scale : 1.0;
}

}  // namespace

bool is_fill_element(std::string_view qualified_name) {
  std::string_view name = local_part(qualified_name);
  return name == "noFill" || name == "grpFill" || name == "gradFill" || name == "blipFill" || name == "pattFill" ||
         name == "solidFill";
}

std::optional<ShapeFill> read_fill(const XmlElement& element) {
  std::string_view name = local_part(element.name);
  if (name == "noFill") return fill_of_type("none");
  if (name == "grpFill") return fill_of_type("group");
  if (name == "blipFill") return fill_of_type("picture");
  if (name == "gradFill") return read_gradient_fill(element);
  if (name == "solidFill") {
    ShapeFill fill = fill_of_type("solid");
    fill.color = first_child_color(element);
    return fill;
  }
  return std::nullopt;
}

std::optional<ShapeFill> first_child_fill(const XmlElement& container) {
  for (const XmlNode& node : container.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (auto fill = read_fill(*child)) return fill;
  }
  return std::nullopt;
}

ShapeFill read_gradient_fill(const XmlElement& grad_fill) {
  GradientFill gradient;
  gradient.type = gradient_type(child_named(grad_fill, "path"));
  if (const XmlElement* lin = child_named(grad_fill, "lin")) {
    if (const XmlString* angle = attribute_named(*lin, "ang")) {
      if (auto number = parse_finite_number(*angle)) gradient.angle = *number / 60000;
    }
  }
  if (const XmlElement* list = child_named(grad_fill, "gsLst")) {
    for_each_child_element(*list, [&](const XmlElement& child) {
      if (local_part(child.name) != "gs") return;
      if (auto stop = read_gradient_stop(child)) gradient.stops.push_back(std::move(*stop));
    });
  }
  ShapeFill fill = fill_of_type("gradient");
  fill.gradient = std::move(gradient);
  return fill;
}

std::optional<GradientStop> read_gradient_stop(const XmlElement& gs) {
  const XmlString* pos = attribute_named(gs, "pos");
  if (!pos) return std::nullopt;
  auto position = parse_finite_number(*pos);
  if (!position || *position < 0 || *position > 100000) return std::nullopt;
  auto color = first_child_color(gs);
  if (!color) return std::nullopt;
  // -0 is read as 0 so the stored position never carries a sign.
  return GradientStop{*position == 0 ? 0.0 : *position, std::move(*color)};
}

std::optional<GradientFill> read_line_gradient(const XmlElement& element) {
  const XmlElement* grad_fill = child_named(element, "gradFill");
  if (!grad_fill) return std::nullopt;
  ShapeFill fill = read_gradient_fill(*grad_fill);
  if (fill.gradient->stops.empty()) return std::nullopt;
  return std::move(fill.gradient);
}

PictureCrop read_edge_rect(const XmlElement* element) {
  PictureCrop crop;
  if (!element) return crop;
  crop.left = read_i32_edge_attribute(*element, "l").value_or(0);
  crop.top = read_i32_edge_attribute(*element, "t").value_or(0);
  crop.right = read_i32_edge_attribute(*element, "r").value_or(0);
  crop.bottom = read_i32_edge_attribute(*element, "b").value_or(0);
  return crop;
}

std::optional<PictureFill> read_blip_fill(const XmlElement& element, const Relationships& relationships) {
  if (local_part(element.name) != "blipFill") return std::nullopt;
  const XmlElement* blip = child_named(element, "blip");
  if (!blip) return std::nullopt;
  auto id = resolve_blip_relationship_id(*blip, relationships);
  if (!id) return std::nullopt;
  PictureFill fill;
  fill.media_part_path = resolved_target_of(relationships, *id);
  fill.relationship_id = std::move(id);
  fill.crop = read_edge_rect(child_named(element, "srcRect"));
  if (const XmlElement* stretch = child_named(element, "stretch")) fill.fill_rect = read_edge_rect(child_named(*stretch, "fillRect"));
  if (const XmlElement* tile = child_named(element, "tile")) fill.tile = PictureTile{tile_scale(*tile, "sx"), tile_scale(*tile, "sy")};
  return fill;
}

}  // namespace vmq::pptx::read

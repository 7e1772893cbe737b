#include "pptx/read/fill/effects_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using namespace drawingml;

constexpr std::string_view kShadowAlignments[] = {"tl", "t", "tr", "l", "ctr", "r", "bl", "b", "br"};

int64_t positive_or_zero(const XmlElement& element, std::string_view name) {
  auto value = read_i64_attribute(&element, name);
  return value && *value > 0 ? *value : 0;
}

OuterShadow read_outer_shadow(const XmlElement& shadow) {
  OuterShadow out;
  out.blur_radius = positive_or_zero(shadow, "blurRad");
  out.distance = positive_or_zero(shadow, "dist");
  out.direction = read_i64_attribute(&shadow, "dir").value_or(0);
  out.alignment = "b";
  if (const XmlString* align = attribute_named(shadow, "algn")) {
    for (std::string_view known : kShadowAlignments) {
      if (*align == known) out.alignment = *align;
    }
  }
  const XmlString* rotate = attribute_named(shadow, "rotWithShape");
  out.rotate_with_shape = !(rotate && (*rotate == "false" || *rotate == "0"));
  out.scale_x = read_shadow_scale(shadow, "sx");
  out.scale_y = read_shadow_scale(shadow, "sy");
  out.color = first_child_color(shadow);
  return out;
}

// Does "spPr" hold a pattern fill before any other fill element?
bool own_fill_disabled(const XmlElement& sp_pr) {
  for (const XmlNode& node : sp_pr.children) {
    const XmlElement* child = node.as_element();
    if (!child || !is_fill_element(child->name)) continue;
    return local_part(child->name) == "pattFill";
  }
  return false;
}

bool own_line_disabled(const XmlElement& sp_pr) {
  const XmlElement* ln = child_named(sp_pr, "ln");
  if (!ln) return false;
  for (const XmlNode& node : ln->children) {
    const XmlElement* child = node.as_element();
    if (!child || !is_fill_element(child->name)) continue;
    std::string_view name = local_part(child->name);
    if (name != "gradFill" && name != "solidFill") return true;
  }
  return child_named(*ln, "gradFill") && !read_line_gradient(*ln);
}

}  // namespace

std::optional<ShapeEffects> read_shape_effects(const XmlElement* parent) {
  if (!parent) return std::nullopt;
  const XmlElement* list = child_named(*parent, "effectLst");
  if (!list) return std::nullopt;
  ShapeEffects effects;
  if (const XmlElement* shadow = child_named(*list, "outerShdw")) effects.outer_shadow = read_outer_shadow(*shadow);
  return effects;
}

double read_shadow_scale(const XmlElement& outer_shadow, std::string_view name) {
  const XmlString* value = attribute_named(outer_shadow, name);
  if (!value) return 1.0;
  auto number = parse_i32_text(*value);
  return number ? static_cast<double>(*number) / 100000 : 1.0;
}

StyleReference read_style_reference(const XmlElement& reference) {
  StyleReference out;
  out.index = read_u32_attribute(reference, "idx").value_or(0);
  out.color = first_child_color(reference);
  return out;
}

std::optional<ShapeStyle> read_shape_style(const XmlElement* style, const XmlElement* sp_pr) {
  ShapeStyle out;
  if (style) {
    if (const XmlElement* font = child_named(*style, "fontRef")) out.font_color = first_child_color(*font);
    if (const XmlElement* fill = child_named(*style, "fillRef")) out.fill = read_style_reference(*fill);
    if (const XmlElement* line = child_named(*style, "lnRef")) out.line = read_style_reference(*line);
  }
  out.fill_disabled = sp_pr && own_fill_disabled(*sp_pr);
  bool line_disabled = sp_pr && own_line_disabled(*sp_pr);
  if (out.fill || out.line || out.font_color || out.fill_disabled) {
    out.line_disabled = line_disabled;
    return out;
  }
  if (line_disabled) {
    ShapeStyle only_line;
    only_line.line_disabled = true;
    return only_line;
  }
  return std::nullopt;
}

}  // namespace vmq::pptx::read

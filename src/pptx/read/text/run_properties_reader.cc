#include "pptx/read/text/run_properties_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/effects_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// The children a run-properties element may hold, found in one pass.
enum Field : size_t { kLatin, kSolidFill, kGradFill, kHlinkClick, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"latin", "solidFill", "gradFill", "hlinkClick"};
using Fields = std::array<const XmlElement*, kFieldCount>;

std::optional<drawingml::ColorValue> run_color(const Fields& fields) {
  if (const XmlElement* solid = fields[kSolidFill]) {
    if (auto color = first_child_color(*solid)) return color;
  }
  if (const XmlElement* gradient = fields[kGradFill]) return first_gradient_stop_color(*gradient);
  return std::nullopt;
}

std::optional<std::string> hyperlink_id(const Fields& fields) {
  const XmlElement* link = fields[kHlinkClick];
  if (!link) return std::nullopt;
  const std::string* id = attribute_named(*link, "r:id");
  if (!id) id = get_attribute_local(*link, "id");
  if (!id) return std::nullopt;
  return *id;
}

}  // namespace

std::optional<drawingml::ColorValue> first_gradient_stop_color(const XmlElement& grad_fill) {
  drawingml::ShapeFill fill = read_gradient_fill(grad_fill);
  auto& stops = fill.gradient->stops;
  if (stops.empty()) return std::nullopt;
  // Positions are finite here, so the total order is the ordinary one.
  auto lowest = std::min_element(stops.begin(), stops.end(),
                                 [](const auto& a, const auto& b) { return a.position < b.position; });
  return lowest->color;
}

RunProperties read_run_properties(const XmlElement* element) {
  RunProperties properties;
  if (!element) return properties;
  if (const std::string* size = attribute_named(*element, "sz")) {
    if (auto number = parse_finite_number(*size)) properties.font_size_pt = *number / 100;
  }
  if (const std::string* spacing = attribute_named(*element, "spc")) {
    auto value = parse_i32_text(*spacing);
    if (value && *value >= -400000 && *value <= 400000) properties.spacing_pt = static_cast<double>(*value) / 100;
  }
  if (const std::string* baseline = attribute_named(*element, "baseline")) {
    if (auto value = parse_i32_text(*baseline)) properties.baseline_pct = static_cast<double>(*value) / 1000;
  }
  properties.bold = read_flag_attribute(*element, "b");
  properties.italic = read_flag_attribute(*element, "i");
  properties.underline = copy_attribute(*element, "u");
  if (const std::string* cap = attribute_named(*element, "cap")) {
    if (*cap == "none") properties.caps = TextCaps::None;
    if (*cap == "small") properties.caps = TextCaps::Small;
    if (*cap == "all") properties.caps = TextCaps::All;
  }
  const Fields fields = children_named(*element, kFieldNames);
  if (const XmlElement* latin = fields[kLatin]) properties.font_family = copy_attribute(*latin, "typeface");
  properties.color = run_color(fields);
  properties.language = copy_attribute(*element, "lang");
  properties.hyperlink_relationship_id = hyperlink_id(fields);
  properties.effects = read_shape_effects(element);
  return properties;
}

}  // namespace vmq::pptx::read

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
  const XmlString* id = attribute_named(*link, "r:id");
  if (!id) id = get_attribute_local(*link, "id");
  if (!id) return std::nullopt;
  return id->str();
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

namespace {

void read_font_size(std::string_view size, RunProperties& properties) {
  if (auto number = parse_finite_number(size)) properties.font_size_pt = *number / 100;
}

void read_spacing(std::string_view spacing, RunProperties& properties) {
  auto value = parse_i32_text(spacing);
  if (value && *value >= -400000 && *value <= 400000) properties.spacing_pt = static_cast<double>(*value) / 100;
}

void read_baseline(std::string_view baseline, RunProperties& properties) {
  if (auto value = parse_i32_text(baseline)) properties.baseline_pct = static_cast<double>(*value) / 1000;
}

void read_caps(std::string_view cap, RunProperties& properties) {
  if (cap == "none") properties.caps = TextCaps::None;
  if (cap == "small") properties.caps = TextCaps::Small;
  if (cap == "all") properties.caps = TextCaps::All;
}

// The attributes, each looked at once: names are unique, so the pass finds
// what a lookup per field would.
void read_run_attributes(const XmlAttributes& attributes, RunProperties& properties) {
  for (const XmlAttribute& attribute : attributes) {
    const XmlString& name = attribute.name;
    const XmlString& value = attribute.value;
    switch (name.size()) {
      case 1:
        if (name[0] == 'b') properties.bold = is_on_value(value);
        if (name[0] == 'i') properties.italic = is_on_value(value);
        if (name[0] == 'u') properties.underline = value;
        break;
      case 2:
        if (name == "sz") read_font_size(value, properties);
        break;
      case 3:
        if (name == "spc") read_spacing(value, properties);
        if (name == "cap") read_caps(value, properties);
        break;
      case 4:
        if (name == "lang") properties.language = value.str();
        break;
      case 8:
        if (name == "baseline") read_baseline(value, properties);
        break;
      default:
        break;
    }
  }
}

}  // namespace

RunProperties read_run_properties(const XmlElement* element) {
  RunProperties properties;
  if (element) read_run_properties_into(*element, properties);
  return properties;
}

void read_run_properties_into(const XmlElement& element, RunProperties& properties) {
  read_run_attributes(element.attributes, properties);
  const Fields fields = children_named(element, kFieldNames);
  if (const XmlElement* latin = fields[kLatin]) properties.font_family = copy_attribute(*latin, "typeface");
  properties.color = run_color(fields);
  properties.hyperlink_relationship_id = hyperlink_id(fields);
  properties.effects = read_shape_effects(&element);
}

}  // namespace vmq::pptx::read

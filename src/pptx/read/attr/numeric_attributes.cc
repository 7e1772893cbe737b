/*
 * Reads bounded numbers, path points and chart colours on top of the shared attribute parsers. The
 * sequence readers stop at a limit, and within it one bad point or one stop without a colour
 * discards the whole result, so a caller never gets a partial list. Gradient stops take their
 * colour from chart_color_hex, which settles on the first readable colour among a stop's children.
 */
#include "pptx/read/attr/numeric_attributes.h"

#include <cmath>

#include "drawingml/color/color_resolution.h"
#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {

std::optional<int64_t> read_positive_int_attribute(const XmlElement* element, std::string_view name) {
  if (!element) return std::nullopt;
  const XmlString* value = attribute_named(*element, name);
  if (!value) return std::nullopt;
  auto number = parse_i64_text(*value);
  if (!number || *number < 1 || *number > kMaxAttributeMagnitude) return std::nullopt;
  return number;
}

std::optional<double> read_finite_float_attribute(const XmlAttributes& attributes, std::string_view name) {
  const XmlString* value = nullptr;
  for (const XmlAttribute& attribute : attributes) {
    if (attribute.name.size() == name.size() && std::string_view(attribute.name) == name) {
      value = &attribute.value;
      break;
    }
  }
  if (!value) return std::nullopt;
  return parse_finite_number(*value);
}

std::optional<PathPoints> collect_path_points(const XmlElement& command, double width, double height) {
  PathPoints points;
  for (const XmlNode& node : command.children) {
    // Tested before the node is looked at, so a malformed fifth point does no harm. It also keeps
    // push_back, which checks nothing, inside its four slots.
    if (points.size() == PathPoints::kCapacity) break;
    const XmlElement* child = node.as_element();
    if (!child) continue;
    PathPoint point;
    // Text nodes were skipped above, but any other element fails the command. A zero extent fails
    // too, since the quotient is then not finite. A command without child elements gives an empty
    // set, not none.
    if (!has_local_name(child->name, "pt") || !read_path_point(*child, width, height, point)) return std::nullopt;
    points.push_back(point);
  }
  return points;
}

std::optional<std::string> chart_color_hex(const XmlNodes& children, const drawingml::ThemeColorsView* theme) {
  for (const XmlNode& node : children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    auto color = read_color(*child);
    if (!color) continue;
    // An alpha that is unset, not finite or at least 1 falls through to the form without alpha.
    if (color->alpha && std::isfinite(*color->alpha) && *color->alpha < 1)
      return drawingml::resolve_color_hex_alpha(&*color, theme);
    return drawingml::resolve_color_hex(&*color, theme);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> read_gradient_stop_colors(const XmlElement* stop_list,
                                                                  const drawingml::ThemeColorsView* theme,
                                                                  size_t max_stops) {
  std::vector<std::string> colors;
  // A missing stop list is an empty result, while none is kept for a stop whose colour cannot be
  // read.
  if (!stop_list) return colors;
  for (const XmlNode& node : stop_list->children) {
    // Stops past the limit are not examined, so with the default of 10 an unreadable eleventh stop
    // does not reject the gradient.
    if (colors.size() == max_stops) break;
    const XmlElement* child = node.as_element();
    if (!child || local_part(child->name) != "gs") continue;
    auto color = chart_color_hex(child->children, theme);
    if (!color) return std::nullopt;
    colors.push_back(std::move(*color));
  }
  return colors;
}

}  // namespace vmq::pptx::read

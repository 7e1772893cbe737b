/*
 * Reads colour maps and theme fonts from parsed elements into records. Map attributes pass through
 * three steps: the role gets its long name, default pairs are dropped, and pairs with an unknown
 * slot are skipped, so a map holds only real departures from the default.
 */
#include "pptx/load/color_map.h"

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

std::string_view long_role_name(std::string_view name) {
  if (name == "tx1") return "text1";
  if (name == "tx2") return "text2";
  if (name == "bg1") return "background1";
  if (name == "bg2") return "background2";
  return name;
}

// Expects the long role name, so it must run after long_role_name. For example tx1="dk1" is
// dropped, while tx1="lt1" is kept as text1 to lt1.
bool restates_default(std::string_view role, std::string_view slot) {
  if (role == "text1") return slot == "dk1";
  if (role == "text2") return slot == "dk2";
  if (role == "background1") return slot == "lt1";
  if (role == "background2") return slot == "lt2";
  return role == slot;
}

// A missing child and a child without a typeface both give an empty string.
std::string typeface_of(const XmlElement& element, std::string_view child) {
  const XmlElement* found = read::child_named(element, child);
  if (!found) return {};
  const XmlString* typeface = read::attribute_named(*found, "typeface");
  return typeface ? typeface->str() : std::string();
}

}  // namespace

ColorMap read_color_map(const XmlElement& element) {
  ColorMap map;
  for (const XmlAttribute& attribute : element.attributes) {
    std::string_view role = long_role_name(attribute.name);
    if (restates_default(role, attribute.value)) continue;
    if (!drawingml::scheme_slot(attribute.value)) continue;
    map.set(role, attribute.value);
  }
  return map;
}

std::optional<ColorMap> read_color_map_override(const XmlElement& root) {
  const XmlElement* override_element = read::child_named(root, "clrMapOvr");
  if (!override_element) return std::nullopt;
  const XmlElement* mapping = read::child_named(*override_element, "overrideClrMapping");
  if (!mapping) return std::nullopt;
  return read_color_map(*mapping);
}

ThemeFont read_theme_font(const XmlElement& element) {
  ThemeFont font;
  font.latin = typeface_of(element, "latin");
  font.ea = typeface_of(element, "ea");
  font.cs = typeface_of(element, "cs");
  // Counted first so that the list is reserved once; the count may be too high, since entries
  // lacking a script or typeface are skipped below.
  size_t scripts = 0;
  for (const XmlNode& node : element.children) {
    const XmlElement* child = node.as_element();
    if (child && read::has_local_name(child->name, "font")) ++scripts;
  }
  font.fonts.reserve(scripts);
  for (const XmlNode& node : element.children) {
    const XmlElement* child = node.as_element();
    if (!child || read::local_part(child->name) != "font") continue;
    const XmlString* script = read::attribute_named(*child, "script");
    const XmlString* typeface = read::attribute_named(*child, "typeface");
    if (script && typeface) font.fonts.set(*script, *typeface);
  }
  return font;
}

}  // namespace vmq::pptx::load

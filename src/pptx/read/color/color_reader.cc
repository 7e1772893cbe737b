#include "pptx/read/color/color_reader.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using drawingml::ColorValue;

struct NamedRgb {
  std::string_view name;
  std::string_view rgb;
};

constexpr NamedRgb kSystemColors[] = {
    {"window", "FFFFFF"},     {"menu", "FFFFFF"},     {"btnFace", "FFFFFF"},     {"btnHighlight", "FFFFFF"},
    {"highlightText", "FFFFFF"}, {"windowText", "000000"}, {"menuText", "000000"}, {"btnText", "000000"},
    {"captionText", "000000"}, {"grayText", "808080"}, {"highlight", "0078D7"},
};

constexpr NamedRgb kPresetColors[] = {
    {"black", "000000"}, {"white", "FFFFFF"}, {"red", "FF0000"},     {"green", "008000"},
    {"blue", "0000FF"},  {"yellow", "FFFF00"}, {"cyan", "00FFFF"}, {"magenta", "FF00FF"},
};

template <size_t N>
std::optional<std::string> lookup(const NamedRgb (&table)[N], const XmlString* name) {
  if (!name) return std::nullopt;
  for (const NamedRgb& entry : table) {
    if (entry.name == *name) return std::string(entry.rgb);
  }
  return std::nullopt;
}

std::string long_theme_name(std::string value) {
  if (value == "tx1") return "text1";
  if (value == "tx2") return "text2";
  if (value == "bg1") return "background1";
  if (value == "bg2") return "background2";
  return value;
}

// "tint" / "shade": a plain number in 0..100000 as a byte of 255, two
// uppercase hexadecimal digits.
std::optional<std::string> read_tint_byte(const XmlElement& element) {
  const XmlString* value = attribute_named(element, "val");
  if (!value) return std::nullopt;
  auto number = parse_finite_number(*value);
  if (!number || *number < 0 || *number > 100000) return std::nullopt;
  long byte = std::lround(*number / 100000 * 255);  // halves away from zero
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string{kHex[(byte >> 4) & 0xF], kHex[byte & 0xF]};
}

}  // namespace

std::optional<ColorValue> read_color(const XmlElement& element) {
  std::string_view kind = local_part(element.name);
  ColorValue color;
  if (kind == "srgbClr") {
    color.rgb = copy_attribute(element, "val");
  } else if (kind == "schemeClr") {
    if (auto value = copy_attribute(element, "val")) color.theme_color = long_theme_name(std::move(*value));
  } else if (kind == "sysClr") {
    if (auto last = copy_attribute(element, "lastClr")) {
      color.rgb = std::move(last);
    } else {
      color.rgb = lookup(kSystemColors, attribute_named(element, "val"));
    }
  } else if (kind == "prstClr") {
    color.rgb = lookup(kPresetColors, attribute_named(element, "val"));
  } else {
    return std::nullopt;
  }
  if (const XmlElement* tint = child_named(element, "tint")) color.theme_tint = read_tint_byte(*tint);
  if (const XmlElement* shade = child_named(element, "shade")) color.theme_shade = read_tint_byte(*shade);
  if (const XmlElement* lum_mod = child_named(element, "lumMod")) color.luminance_modulation = read_percentage_value(*lum_mod);
  if (const XmlElement* lum_off = child_named(element, "lumOff")) color.luminance_offset = read_percentage_value(*lum_off);
  if (const XmlElement* sat_mod = child_named(element, "satMod")) color.saturation_modulation = read_percentage_value(*sat_mod);
  if (const XmlElement* alpha = child_named(element, "alpha")) color.alpha = read_percentage_value(*alpha);
  return color;
}

std::optional<ColorValue> first_child_color(const XmlElement& container) {
  for (const XmlNode& node : container.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (auto color = read_color(*child)) return color;
  }
  return std::nullopt;
}

}  // namespace vmq::pptx::read

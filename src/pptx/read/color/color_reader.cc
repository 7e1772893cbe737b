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

std::string_view long_theme_name(std::string_view value) {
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

enum class ColorKind { None, Rgb, Scheme, System, Preset };

ColorKind color_kind(const XmlElement& element) {
  const std::string_view kind = local_part(element.name);
  if (kind == "srgbClr") return ColorKind::Rgb;
  if (kind == "schemeClr") return ColorKind::Scheme;
  if (kind == "sysClr") return ColorKind::System;
  if (kind == "prstClr") return ColorKind::Preset;
  return ColorKind::None;
}

// Fills a fresh colour in place (colours are large and read for nearly
// every fill, line and run), its transforms found in one pass.
void read_color_into(const XmlElement& element, ColorKind kind, ColorValue& color) {
  switch (kind) {
    case ColorKind::Rgb:
      if (const XmlString* value = attribute_named(element, "val")) color.rgb.emplace(std::string_view(*value));
      break;
    case ColorKind::Scheme:
      if (const XmlString* value = attribute_named(element, "val")) color.theme_color.emplace(long_theme_name(*value));
      break;
    case ColorKind::System:
      if (const XmlString* last = attribute_named(element, "lastClr")) {
        color.rgb.emplace(std::string_view(*last));
      } else {
        color.rgb = lookup(kSystemColors, attribute_named(element, "val"));
      }
      break;
    case ColorKind::Preset:
      color.rgb = lookup(kPresetColors, attribute_named(element, "val"));
      break;
    case ColorKind::None:
      return;
  }
  const XmlElement* tint = nullptr;
  const XmlElement* shade = nullptr;
  const XmlElement* lum_mod = nullptr;
  const XmlElement* lum_off = nullptr;
  const XmlElement* sat_mod = nullptr;
  const XmlElement* alpha = nullptr;
  for (const XmlNode& node : element.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view name = local_part(child->name);
    const XmlElement** slot = nullptr;
    if (name == "tint") {
      slot = &tint;
    } else if (name == "shade") {
      slot = &shade;
    } else if (name == "lumMod") {
      slot = &lum_mod;
    } else if (name == "lumOff") {
      slot = &lum_off;
    } else if (name == "satMod") {
      slot = &sat_mod;
    } else if (name == "alpha") {
      slot = &alpha;
    }
    if (slot && !*slot) *slot = child;
  }
  if (tint) color.theme_tint = read_tint_byte(*tint);
  if (shade) color.theme_shade = read_tint_byte(*shade);
  if (lum_mod) color.luminance_modulation = read_percentage_value(*lum_mod);
  if (lum_off) color.luminance_offset = read_percentage_value(*lum_off);
  if (sat_mod) color.saturation_modulation = read_percentage_value(*sat_mod);
  if (alpha) color.alpha = read_percentage_value(*alpha);
}

}  // namespace

std::optional<ColorValue> read_color(const XmlElement& element) {
  const ColorKind kind = color_kind(element);
  if (kind == ColorKind::None) return std::nullopt;
  std::optional<ColorValue> color(std::in_place);
  read_color_into(element, kind, *color);
  return color;
}

std::optional<ColorValue> first_child_color(const XmlElement& container) {
  for (const XmlNode& node : container.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const ColorKind kind = color_kind(*child);
    if (kind == ColorKind::None) continue;
    std::optional<ColorValue> color(std::in_place);
    read_color_into(*child, kind, *color);
    return color;
  }
  return std::nullopt;
}

}  // namespace vmq::pptx::read

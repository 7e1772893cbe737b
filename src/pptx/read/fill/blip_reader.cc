#include "pptx/read/fill/blip_reader.h"

#include <algorithm>
#include <cmath>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using namespace drawingml;

constexpr std::string_view kSvgBlipExtensionUri = "{96dac541-7b7a-43d3-8b79-37d633b846f1}";

// A fraction of 100000 in 0..1, or `fallback` for any other text.
double fraction_or(const XmlElement& element, std::string_view name, double fallback) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return fallback;
  auto number = parse_finite_number(*value);
  if (!number || *number < 0 || *number > 100000) return fallback;
  return *number / 100000;
}

double signed_unit_or_zero(const XmlElement& element, std::string_view name) {
  const XmlString* value = attribute_named(element, name);
  if (!value) return 0.0;
  auto number = parse_finite_number(*value);
  if (!number) return 0.0;
  return std::clamp(*number / 100000, -1.0, 1.0);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "r:embed", else the first attribute whose local name is "embed"; an
// empty value counts as no id.
std::optional<std::string> embed_id(const XmlElement& element) {
  const XmlString* value = attribute_named(element, "r:embed");
  if (!value) value = get_attribute_local(element, "embed");
  if (!value || value->empty()) return std::nullopt;
  return value->str();
}

std::optional<std::string> svg_embed_id(const XmlElement& blip) {
  const XmlElement* ext_list = child_named(blip, "extLst");
  if (!ext_list) return std::nullopt;
  for (const XmlNode& node : ext_list->children) {
    const XmlElement* ext = node.as_element();
    if (!ext || local_part(ext->name) != "ext") continue;
    const XmlString* uri = attribute_named(*ext, "uri");
    if (!uri || !equals_ignoring_ascii_case(*uri, kSvgBlipExtensionUri)) continue;
    const XmlElement* svg = child_named(*ext, "svgBlip");
    if (!svg) continue;
    return embed_id(*svg);
  }
  return std::nullopt;
}

bool resolves(const Relationships& relationships, const std::optional<std::string>& id) {
  if (!id) return false;
  const Relationship* relationship = find_relationship(relationships, *id);
  return relationship && relationship->resolved_target;
}

std::optional<ColorValue> color_of_child(const XmlElement& element, std::string_view child) {
  const XmlElement* holder = child_named(element, child);
  return holder ? first_child_color(*holder) : std::nullopt;
}

}  // namespace

std::optional<BlipEffect> read_blip_effect(const XmlElement& element) {
  std::string_view name = local_part(element.name);
  if (name == "alphaModFix") return AlphaEffect{fraction_or(element, "amt", 1.0)};
  if (name == "biLevel") return BiLevelEffect{fraction_or(element, "thresh", 0.5)};
  if (name == "lum") return LuminanceEffect{signed_unit_or_zero(element, "bright"), signed_unit_or_zero(element, "contrast")};
  if (name == "grayscl") return GrayscaleEffect{};
  if (name == "duotone") {
    DuotoneEffect duotone;
    for (const XmlNode& node : element.children) {
      const XmlElement* child = node.as_element();
      if (!child) continue;
      auto color = read_color(*child);
      if (!color) continue;
      if (!duotone.shadow) {
        duotone.shadow = std::move(color);
      } else {
        duotone.highlight = std::move(color);
        break;
      }
    }
    return duotone;
  }
  if (name == "clrChange") {
    ColorChangeEffect change;
    change.from = color_of_child(element, "clrFrom");
    change.to = color_of_child(element, "clrTo");
    change.use_alpha = read_flag_attribute(element, "useA").value_or(true);
    return change;
  }
  return std::nullopt;
}

PictureEffects read_blip_effects(const XmlElement& blip) {
  PictureEffects effects;
  for_each_child_element(blip, [&](const XmlElement& child) {
    if (auto effect = read_blip_effect(child)) effects.push_back(std::move(*effect));
  });
  return effects;
}

std::optional<std::string> resolve_blip_relationship_id(const XmlElement& blip, const Relationships& relationships) {
  std::optional<std::string> bitmap = embed_id(blip);
  std::optional<std::string> vector = svg_embed_id(blip);
  if (resolves(relationships, bitmap)) return bitmap;
  if (resolves(relationships, vector)) return vector;
  if (bitmap) return bitmap;
  return vector;
}

}  // namespace vmq::pptx::read

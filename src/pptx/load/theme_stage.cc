#include "pptx/load/theme_stage.h"

#include <array>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/load/color_map.h"
#include "pptx/load/part_access.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/fill/line_reader.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

constexpr std::array<std::string_view, 12> kSlotNames = {
    "dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6",
    "hlink", "folHlink"};

// Values of a "sysClr" without "lastClr"; other names keep the default.
std::optional<std::string_view> system_color(std::string_view name) {
  if (name == "window" || name == "menu" || name == "btnFace" || name == "btnHighlight" ||
      name == "highlightText")
    return "FFFFFF";
  if (name == "windowText" || name == "menuText" || name == "btnText" || name == "captionText")
    return "000000";
  if (name == "grayText") return "808080";
  if (name == "highlight") return "0078D7";
  return std::nullopt;
}

const XmlElement* first_child_element(const XmlElement& element) {
  for (const XmlNode& node : element.children) {
    if (const XmlElement* child = node.as_element()) return child;
  }
  return nullptr;
}

void read_color_scheme(const XmlElement& scheme, std::array<std::string, 12>& slots) {
  for (size_t i = 0; i < kSlotNames.size(); ++i) {
    const XmlElement* slot = find_child(scheme, kSlotNames[i]);
    const XmlElement* color = slot ? first_child_element(*slot) : nullptr;
    if (!color) continue;
    std::string_view kind = local_name(color->name);
    if (kind == "srgbClr") {
      if (const XmlString* value = get_attribute(*color, "val")) slots[i] = *value;
    } else if (kind == "sysClr") {
      if (const XmlString* last = get_attribute(*color, "lastClr")) {
        slots[i] = *last;
      } else if (const XmlString* name = get_attribute(*color, "val")) {
        if (std::optional<std::string_view> value = system_color(*name)) slots[i] = std::string(*value);
      }
    }
  }
}

std::vector<std::optional<drawingml::ShapeOutline>> read_line_style_list(const XmlElement* list) {
  std::vector<std::optional<drawingml::ShapeOutline>> lines;
  if (!list) return lines;
  for (const XmlNode& node : list->children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (local_name(child->name) == "ln")
      lines.emplace_back(read::read_line(*child));
    else
      lines.emplace_back();
  }
  return lines;
}

// Empty unless at least one background fill is a picture that resolves.
std::vector<std::optional<PictureFill>> read_background_pictures(const XmlElement* list,
                                                                  const Relationships& relationships) {
  std::vector<std::optional<PictureFill>> pictures;
  if (!list) return pictures;
  bool any = false;
  for (const XmlNode& node : list->children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    pictures.push_back(read::read_blip_fill(*child, relationships));
    any = any || pictures.back().has_value();
  }
  if (!any) pictures.clear();
  return pictures;
}

}  // namespace

std::vector<std::optional<drawingml::ShapeFill>> read_fill_style_list(const XmlElement* list) {
  std::vector<std::optional<drawingml::ShapeFill>> fills;
  if (!list) return fills;
  for (const XmlNode& node : list->children) {
    if (const XmlElement* child = node.as_element()) fills.push_back(read::read_fill(*child));
  }
  return fills;
}

ThemePart read_theme(const XmlElement& root, std::string part_path, const Relationships& relationships) {
  ThemePart part;
  part.part_path = std::move(part_path);
  Theme& theme = part.theme;
  const XmlString* name = get_attribute(root, "name");
  theme.name = name ? *name : std::string(drawingml::kDefaultThemeName);
  for (size_t i = 0; i < theme.color_scheme.slots.size(); ++i)
    theme.color_scheme.slots[i] = std::string(drawingml::kDefaultSchemeColors[i]);
  theme.font_scheme.major_font.latin = std::string(drawingml::kDefaultMajorLatinFont);
  theme.font_scheme.minor_font.latin = std::string(drawingml::kDefaultMinorLatinFont);

  const XmlElement* elements = find_child(root, "themeElements");
  if (!elements) return part;
  if (const XmlElement* scheme = find_child(*elements, "clrScheme"))
    read_color_scheme(*scheme, theme.color_scheme.slots);
  if (const XmlElement* fonts = find_child(*elements, "fontScheme")) {
    if (const XmlElement* major = find_child(*fonts, "majorFont")) theme.font_scheme.major_font = read_theme_font(*major);
    if (const XmlElement* minor = find_child(*fonts, "minorFont")) theme.font_scheme.minor_font = read_theme_font(*minor);
  }
  if (const XmlElement* format = find_child(*elements, "fmtScheme")) {
    const XmlElement* background_list = find_child(*format, "bgFillStyleLst");
    part.format_scheme.background_fills = read_fill_style_list(background_list);
    part.format_scheme.fills = read_fill_style_list(find_child(*format, "fillStyleLst"));
    part.format_scheme.lines = read_line_style_list(find_child(*format, "lnStyleLst"));
    part.background_pictures = read_background_pictures(background_list, relationships);
  }
  return part;
}

std::vector<std::string> theme_part_paths_to_read(const std::vector<std::string>& named,
                                                  const opc::PackageEntries& entries) {
  return collect_part_paths(named, entries.parts, "ppt/theme/");
}

opc::PackageResult<ThemePart> read_theme_part(const std::string& path, const opc::PackageEntries& entries,
                                              const RelationshipMap& relationships, ParseBudget& budget) {
  opc::PackageResult<ParsedTree> parsed = parse_part(entries.lookup, path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  return read_theme(std::get<ParsedTree>(parsed).root(), path, relationships_of(relationships, path));
}
}  // namespace vmq::pptx::load

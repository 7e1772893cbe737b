#include "pptx/load/theme_stage.h"

#include <array>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/load/color_map.h"
#include "pptx/load/part_access.h"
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

void read_color_scheme(const XmlElement& scheme, ThemeColorScheme& slots) {
  for (size_t i = 0; i < kSlotNames.size(); ++i) {
    const XmlElement* slot = find_child(scheme, kSlotNames[i]);
    const XmlElement* color = slot ? first_child_element(*slot) : nullptr;
    if (!color) continue;
    std::string_view kind = local_name(color->name);
    if (kind == "srgbClr") {
      if (const std::string* value = get_attribute(*color, "val")) slots[i] = *value;
    } else if (kind == "sysClr") {
      if (const std::string* last = get_attribute(*color, "lastClr")) {
        slots[i] = *last;
      } else if (const std::string* name = get_attribute(*color, "val")) {
        if (std::optional<std::string_view> value = system_color(*name)) slots[i] = std::string(*value);
      }
    }
  }
}

size_t child_element_count(const XmlElement* list) {
  if (!list) return 0;
  size_t count = 0;
  for (const XmlNode& node : list->children) count += node.is_element() ? 1 : 0;
  return count;
}

}  // namespace

ThemeRecord read_theme(const XmlElement& root, std::string part_path) {
  ThemeRecord theme;
  theme.part_path = std::move(part_path);
  const std::string* name = get_attribute(root, "name");
  theme.name = name ? *name : std::string(drawingml::kDefaultThemeName);
  for (size_t i = 0; i < theme.color_scheme.size(); ++i)
    theme.color_scheme[i] = std::string(drawingml::kDefaultSchemeColors[i]);
  theme.major_font.latin = std::string(drawingml::kDefaultMajorLatinFont);
  theme.minor_font.latin = std::string(drawingml::kDefaultMinorLatinFont);

  const XmlElement* elements = find_child(root, "themeElements");
  if (!elements) return theme;
  if (const XmlElement* scheme = find_child(*elements, "clrScheme")) read_color_scheme(*scheme, theme.color_scheme);
  if (const XmlElement* fonts = find_child(*elements, "fontScheme")) {
    if (const XmlElement* major = find_child(*fonts, "majorFont")) theme.major_font = read_theme_font(*major);
    if (const XmlElement* minor = find_child(*fonts, "minorFont")) theme.minor_font = read_theme_font(*minor);
  }
  // The entries themselves are the content reader's fills and lines; their
  // positions are what style references address.
  if (const XmlElement* format = find_child(*elements, "fmtScheme")) {
    theme.format_scheme.background_fills = child_element_count(find_child(*format, "bgFillStyleLst"));
    theme.format_scheme.fills = child_element_count(find_child(*format, "fillStyleLst"));
    theme.format_scheme.lines = child_element_count(find_child(*format, "lnStyleLst"));
  }
  return theme;
}

opc::PackageResult<std::vector<ThemeRecord>> read_themes(const std::vector<SlideMasterRecord>& masters,
                                                         const opc::PackageEntries& entries,
                                                         ParseBudget& budget) {
  std::vector<std::string> named;
  for (const SlideMasterRecord& master : masters) {
    if (master.theme_part_path) named.push_back(*master.theme_part_path);
  }
  std::vector<ThemeRecord> themes;
  for (std::string& path : collect_part_paths(named, entries.parts, "ppt/theme/")) {
    opc::PackageResult<XmlElement> parsed = parse_part(entries.lookup, path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
    themes.push_back(read_theme(std::get<XmlElement>(parsed), std::move(path)));
  }
  return themes;
}

}  // namespace vmq::pptx::load

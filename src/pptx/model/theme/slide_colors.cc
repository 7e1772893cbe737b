#include "pptx/model/theme/slide_colors.h"

#include "pptx/model/package/layout_chain.h"
#include "pptx/model/theme/default_theme.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::pptx {
namespace {

// The first colour map present: slide override, layout override, master
// map. Only a slide found by its path counts, while the layout and master
// are the chain's, fall-backs included.
const ColorMap& effective_color_map(const LayoutChain& chain) {
  static const ColorMap* const kNone = new ColorMap();
  if (chain.slide != nullptr && chain.slide->color_map_override) return *chain.slide->color_map_override;
  if (chain.layout != nullptr && chain.layout->color_map_override) return *chain.layout->color_map_override;
  if (chain.master != nullptr) return chain.master->color_map;
  return *kNone;
}

const Theme& theme_of(const PptxPackage& package, const SlideMaster* master) {
  if (master != nullptr && master->theme_part_path) {
    for (const auto& part : package.themes) {
      if (part.part_path == *master->theme_part_path) return part.theme;
    }
  }
  if (!package.themes.empty()) return package.themes.front().theme;
  static const Theme* const kDefault = new Theme(default_theme());
  return *kDefault;
}

}  // namespace

drawingml::ThemeColorsView SlideColors::view() const { return theme_colors_view(*theme, *color_map); }

SlideColors slide_colors(const PptxPackage& package, std::optional<std::string_view> slide_part_path,
                         std::optional<std::string_view> layout_part_path) {
  LayoutChain chain = resolve_layout_chain(package, slide_part_path, layout_part_path);
  return SlideColors{&theme_of(package, chain.master), &effective_color_map(chain)};
}

}  // namespace vmq::pptx

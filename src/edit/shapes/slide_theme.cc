#include "edit/shapes/slide_theme.h"

#include "edit/layout/layout_chain.h"
#include "pptx/model/theme/default_theme.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::edit {
namespace {

// The first colour map present: slide override, layout override, master
// map. Only a slide found by its path counts, while the layout and master
// are the chain's, fall-backs included.
const pptx::ColorMap& effective_color_map(const LayoutChain& chain) {
  static const pptx::ColorMap* const kNone = new pptx::ColorMap();
  if (chain.slide != nullptr && chain.slide->color_map_override) return *chain.slide->color_map_override;
  if (chain.layout != nullptr && chain.layout->color_map_override) return *chain.layout->color_map_override;
  if (chain.master != nullptr) return chain.master->color_map;
  return *kNone;
}

const pptx::Theme& theme_of(const pptx::PptxPackage& package, const pptx::SlideMaster* master) {
  if (master != nullptr && master->theme_part_path) {
    for (const auto& part : package.themes) {
      if (part.part_path == *master->theme_part_path) return part.theme;
    }
  }
  if (!package.themes.empty()) return package.themes.front().theme;
  static const pptx::Theme* const kDefault = new pptx::Theme(pptx::default_theme());
  return *kDefault;
}

}  // namespace

drawingml::ThemeColorsView SlideColors::view() const { return pptx::theme_colors_view(*theme, *color_map); }

SlideColors slide_colors(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                         std::optional<std::string_view> layout_part_path) {
  LayoutChain chain = resolve_layout_chain(package, slide_part_path, layout_part_path);
  return SlideColors{&theme_of(package, chain.master), &effective_color_map(chain)};
}

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path) {
  SlideColors colors = slide_colors(package, slide_part_path, layout_part_path);
  pptx::Theme theme = *colors.theme;
  theme.color_map = *colors.color_map;
  return theme;
}

}  // namespace vmq::edit

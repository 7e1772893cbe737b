#include "edit/shapes/slide_theme.h"

#include "edit/layout/layout_chain.h"
#include "pptx/model/theme/default_theme.h"

namespace vmq::edit {
namespace {

// The first colour map present: slide override, layout override, master
// map. Only a slide found by its path counts, while the layout and master
// are the chain's, fall-backs included.
pptx::ColorMap effective_color_map(const LayoutChain& chain) {
  if (chain.slide != nullptr && chain.slide->color_map_override) return *chain.slide->color_map_override;
  if (chain.layout != nullptr && chain.layout->color_map_override) return *chain.layout->color_map_override;
  if (chain.master != nullptr) return chain.master->color_map;
  return {};
}

const pptx::ThemePart* theme_part_of(const pptx::PptxPackage& package, const pptx::SlideMaster* master) {
  if (master != nullptr && master->theme_part_path) {
    for (const auto& part : package.themes) {
      if (part.part_path == *master->theme_part_path) return &part;
    }
  }
  return package.themes.empty() ? nullptr : &package.themes.front();
}

}  // namespace

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path) {
  LayoutChain chain = resolve_layout_chain(package, slide_part_path, layout_part_path);
  const pptx::ThemePart* part = theme_part_of(package, chain.master);
  pptx::Theme theme = part != nullptr ? part->theme : pptx::default_theme();
  theme.color_map = effective_color_map(chain);
  return theme;
}

}  // namespace vmq::edit

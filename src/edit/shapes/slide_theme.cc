#include "edit/shapes/slide_theme.h"

namespace vmq::edit {

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path) {
  SlideColors colors = slide_colors(package, slide_part_path, layout_part_path);
  pptx::Theme theme = *colors.theme;
  theme.color_map = *colors.color_map;
  return theme;
}

const pptx::Theme& SlideThemeCache::of(std::optional<std::string_view> slide_part_path,
                                       std::optional<std::string_view> layout_part_path) {
  const SlideColors colors = slide_colors(package_, slide_part_path, layout_part_path);
  for (const Entry& entry : entries_) {
    if (entry.colors.theme == colors.theme && entry.colors.color_map == colors.color_map) return *entry.theme;
  }
  auto theme = std::make_unique<pptx::Theme>(*colors.theme);
  theme->color_map = *colors.color_map;
  entries_.push_back(Entry{colors, std::move(theme)});
  return *entries_.back().theme;
}

}  // namespace vmq::edit

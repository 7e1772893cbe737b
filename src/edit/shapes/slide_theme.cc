/*
 * Makes a slide's theme by copying the theme that slide_colors picks and putting the chosen colour
 * map into the copy. The cache does the same but keeps its copies and searches them before making
 * another.
 */
#include "edit/shapes/slide_theme.h"

namespace vmq::edit {
namespace {

pptx::Theme theme_in_force(const SlideColors& colors) {
  pptx::Theme theme = *colors.theme;
  theme.color_map = *colors.color_map;
  return theme;
}

}  // namespace

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path) {
  return theme_in_force(slide_colors(package, slide_part_path, layout_part_path));
}

const pptx::Theme& SlideThemeCache::of(std::optional<std::string_view> slide_part_path,
                                       std::optional<std::string_view> layout_part_path) {
  const SlideColors colors = slide_colors(package_, slide_part_path, layout_part_path);
  for (const Entry& entry : entries_) {
    if (entry.colors.theme == colors.theme && entry.colors.color_map == colors.color_map) return *entry.theme;
  }
  // The vector may move its entries as it grows, but each theme stays where it was allocated, so
  // references returned earlier remain valid.
  entries_.push_back(Entry{colors, std::make_unique<pptx::Theme>(theme_in_force(colors))});
  return *entries_.back().theme;
}

}  // namespace vmq::edit

/*
 * Follows part paths from a slide to its layout, master and theme and gathers the colours in
 * force. A link that is missing or matches no part becomes a null pointer, which the next step
 * tests, so the default colours remain wherever the chain breaks.
 */
#include "python/engine/slide_theme.h"

namespace vmq::python {

namespace {

template <class Part>
const Part* find_part(const std::vector<Part>& parts, const std::optional<std::string>& path) {
  // The result points into `parts`, so it is valid only while that vector is unchanged.
  if (!path) return nullptr;
  for (const Part& part : parts) {
    if (part.part_path == *path) return &part;
  }
  return nullptr;
}

}  // namespace

drawingml::ThemeColorsView slide_theme_colors(const pptx::PptxPackage& package,
                                              const pptx::Slide& slide) {
  drawingml::ThemeColorsView view = drawingml::default_theme_colors();
  const pptx::SlideLayout* layout = find_part(package.layouts, slide.layout_part_path);
  const pptx::SlideMaster* master =
      layout ? find_part(package.masters, layout->master_part_path) : nullptr;
  // A package with a single master uses it even when the layout leads to none; with several, the
  // defaults are returned.
  if (master == nullptr && package.masters.size() == 1) master = &package.masters.front();
  if (master == nullptr) return view;

  if (const pptx::ThemePart* theme = find_part(package.themes, master->theme_part_path)) {
    const auto& slots = theme->theme.color_scheme.slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // An empty slot keeps the default colour rather than resolving to nothing.
      if (!slots[i].empty()) view.slots[i] = slots[i];
    }
  }
  // The last assignment wins, and an override replaces the whole map instead of merging entries.
  const pptx::ColorMap* map = &master->color_map;
  if (layout && layout->color_map_override) map = &*layout->color_map_override;
  if (slide.color_map_override) map = &*slide.color_map_override;
  view.color_map = map->entries();
  return view;
}

}  // namespace vmq::python

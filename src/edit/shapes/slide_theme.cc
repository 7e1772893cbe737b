#include "edit/shapes/slide_theme.h"

namespace vmq::edit {

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path) {
  SlideColors colors = slide_colors(package, slide_part_path, layout_part_path);
  pptx::Theme theme = *colors.theme;
  theme.color_map = *colors.color_map;
  return theme;
}

}  // namespace vmq::edit

// The theme that applies to a slide, with the colour map in force for it
// (see pptx::slide_colors for the fallbacks). Never fails.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "drawingml/color/color_resolution.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/model/theme/slide_colors.h"

namespace vmq::edit {

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path);

// slide_theme for many slides of one package: slides sharing a theme and
// colour map share one copy, made when first asked for.
class SlideThemeCache {
 public:
  explicit SlideThemeCache(const pptx::PptxPackage& package) : package_(package) {}
  const pptx::Theme& of(std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path);

 private:
  struct Entry {
    pptx::SlideColors colors;
    std::unique_ptr<pptx::Theme> theme;
  };
  const pptx::PptxPackage& package_;
  std::vector<Entry> entries_;  // few: one per theme and colour map in use
};

using pptx::slide_colors;
using pptx::SlideColors;

}  // namespace vmq::edit

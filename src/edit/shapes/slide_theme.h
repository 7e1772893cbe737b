// The theme that applies to a slide, with the colour map in force for it
// (see pptx::slide_colors for the fallbacks). Never fails.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/color/color_resolution.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/model/theme/slide_colors.h"

namespace vmq::edit {

pptx::Theme slide_theme(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                        std::optional<std::string_view> layout_part_path);

using pptx::slide_colors;
using pptx::SlideColors;

}  // namespace vmq::edit

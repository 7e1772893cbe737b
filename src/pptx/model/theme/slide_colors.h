// The theme colours that apply to a slide, with the colour map in force for
// it: slide -> layout -> master -> theme part, each step falling back to the
// package's first record of its kind, and to the built-in default theme
// when the package has no theme part. Never fails.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::pptx {

// The theme's colours seen in place, without copying the theme: valid while
// the package lives.
struct SlideColors {
  const Theme* theme = nullptr;
  const ColorMap* color_map = nullptr;
  drawingml::ThemeColorsView view() const;
};
SlideColors slide_colors(const PptxPackage& package, std::optional<std::string_view> slide_part_path,
                         std::optional<std::string_view> layout_part_path);

}  // namespace vmq::pptx

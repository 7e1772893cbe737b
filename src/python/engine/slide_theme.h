// The theme colours that apply to one slide of a package: its layout's
// master's theme, with the colour map of the master overridden by the
// layout's and then the slide's own override.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::python {

// Views into `package`, which must outlive the result. The default scheme
// stands in when the chain names no theme.
drawingml::ThemeColorsView slide_theme_colors(const pptx::PptxPackage& package,
                                              const pptx::Slide& slide);

}  // namespace vmq::python

// The story style of a package-model run: its properties as they are, with
// the colour resolved against the slide's theme.
#pragma once

#include "drawingml/theme_defaults/default_scheme.h"
#include "edit/style/text_style.h"
#include "pptx/model/text/run_properties.h"

namespace vmq::edit {

// A colour that does not resolve leaves the style without one.
TextStyle text_style_of_run(const pptx::RunProperties& properties, const drawingml::ThemeColorsView& theme);

}  // namespace vmq::edit

// The built-in theme records that stand in when a deck has no usable theme
// part: the default colour scheme ("Office" colours), the default theme with
// its Latin major and minor fonts, and a theme part holding it. Each call
// builds a fresh value; nothing is shared.
#pragma once

#include "pptx/model/package/slide_parts.h"

namespace vmq::pptx {

// dk1 000000, lt1 FFFFFF, dk2 44546A, lt2 E7E6E6, accent1..6 4472C4 ED7D31
// A5A5A5 FFC000 5B9BD5 70AD47, hlink 0563C1, folHlink 954F72.
ThemeColorScheme default_color_scheme();

// "Office Theme": the default colour scheme, major Latin font "Calibri Light",
// minor Latin font "Calibri", no East Asian, complex-script or per-script
// fonts, and an empty colour map.
Theme default_theme();

// The default theme with no part path and an empty style matrix.
ThemePart default_theme_part();

}  // namespace vmq::pptx

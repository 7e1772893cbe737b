/*
 * Copies a run's properties into a story style field by field; only the colour needs work, as it
 * may depend on the theme.
 */
#include "edit/stories/run_style.h"

#include "drawingml/color/color_resolution.h"

namespace vmq::edit {

TextStyle text_style_of_run(const pptx::RunProperties& properties, const drawingml::ThemeColorsView& theme) {
  TextStyle style;
  style.font_size_pt = properties.font_size_pt;
  style.spacing_pt = properties.spacing_pt;
  style.baseline_pct = properties.baseline_pct;
  // A run without a colour skips the resolver, so its style stays unset and does not gain a
  // default.
  if (properties.color) style.color = drawingml::resolve_color_hex(&*properties.color, &theme);
  style.font_family = properties.font_family;
  style.underline = properties.underline;
  style.italic = properties.italic;
  style.bold = properties.bold;
  style.caps = properties.caps;
  return style;
}

}  // namespace vmq::edit

// The two finishing steps that change lines already built: a right-to-left
// line mirrored within its own extent, and a paragraph's bullet put in front
// of its first line. Neither changes breaks, heights or baselines.
#pragma once

#include "display/layout_error.h"
#include "display/records/text_records.h"
#include "text/paragraphs/resolved_paragraph.h"

namespace vmq::text {

class FontStore;

// Reflects the line's runs, glyphs and caret stops about its centre;
// stretches of left-to-right runs keep their order and spacing.
void mirror_line(display::TextLine& line);

// Measures the bullet and puts its runs first on `first_line`, at the
// indent position (never left of the text area; from the right in a
// right-to-left paragraph). `x0` and `available` are the paragraph's start
// position and width. Nothing happens without a visible bullet text or
// without a run on the line; measuring errors end the layout.
display::LayoutStatus place_bullet(const FontStore& store, const ResolvedParagraph& paragraph, float x0,
                                   float available, float font_scale, display::TextLine& first_line);

}  // namespace vmq::text

// break_and_measure_lines: the resolved paragraphs of one text area (a text
// frame's inner box or a table cell) broken into positioned lines of shaped
// glyph runs with caret stops, and the height the text takes. Whole results
// are kept in the store's line-layout cache.
#pragma once

#include <vector>

#include "display/layout_error.h"
#include "display/records/text_records.h"
#include "text/paragraphs/resolved_paragraph.h"

namespace vmq::text {

class FontStore;

struct TextArea {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;  // not read: text may run past the bottom
};

struct LineLayout {
  std::vector<display::TextLine> lines;
  float contentHeight = 0;  // never negative

  bool operator==(const LineLayout&) const = default;
};

// `font_scale`: the autofit scale, 1 for none. `stacked`: one shaping
// cluster per line (WordArt vertical text). `wrap` false ends lines only at
// mandatory breaks.
display::LayoutResult<LineLayout> break_and_measure_lines(const FontStore& store,
                                                          const ResolvedParagraphs& paragraphs, const TextArea& box,
                                                          float font_scale, bool stacked, bool wrap);

}  // namespace vmq::text

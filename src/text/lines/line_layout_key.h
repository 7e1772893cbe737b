// The line-layout cache key: every input break_and_measure_lines reads, in
// a fixed byte encoding (little-endian numbers, floats by bit pattern,
// strings with a u32 length). The area's height takes no part; a style's
// reference rows count only by presence.
#pragma once

#include <string>

#include "text/lines/line_layout.h"

namespace vmq::text {

std::string line_layout_key(const ResolvedParagraphs& paragraphs, const TextArea& box, float font_scale,
                            bool stacked, bool wrap);

}  // namespace vmq::text

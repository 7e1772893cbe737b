// layout_text_frame: the text of one shape, placeholder or table cell laid
// out in its box and appended to the render as one textBox primitive: the
// text area inside the insets (turned for vertical text), the autofit
// scale, paragraphs resolved and broken into lines, anchored vertically,
// with the frame's text shadow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/layout_context.h"
#include "display/layout_error.h"
#include "display/records/text_records.h"
#include "render/text_frame/text_style_chain.h"
#include "text/paragraphs/layout_paragraph.h"

namespace vmq::render {

enum class VerticalTextKind : uint8_t { Horizontal = 0, Vertical = 1, Vertical270 = 2, Mongolian = 3, Stacked = 4 };

// "vert" and "eaVert" turn the text a quarter clockwise, "vert270" a quarter
// back, "mongolianVert" turns it and reverses the line order,
// "wordArtVert" and "wordArtVertRtl" stack one cluster per line; anything
// else (or nothing) is horizontal. Exact and case-sensitive.
VerticalTextKind text_vertical_kind(const std::optional<std::string>& vertical);

struct TextFrameInput {
  uint32_t objectId = 0;
  std::string shapeId;
  std::string storyId;
  float box[4] = {0, 0, 0, 0};  // x, y, w, h in px
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
  float scaleX = 0;  // placement scale in px per EMU, for the text shadow
  float scaleY = 0;
  float textInsetX = 0;  // the preset's text inset, on both sides
  float textInsetY = 0;
  std::vector<text::LayoutParagraph> paragraphs;
};

// On success exactly one textBox primitive has been appended to the
// context. Errors of paragraph layout and line breaking pass through; more
// than 100,000 lines on the slide is the line-limit error.
display::LayoutResult<display::TextFrameLayout> layout_text_frame(display::LayoutContext& ctx,
                                                                  const TextFrameInput& input,
                                                                  const TextStyleChain& chain);

}  // namespace vmq::render

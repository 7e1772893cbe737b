// Where the shape walks and table layout hand text to text layout: a slide
// shape's first story, an inherited shape's own text body, a table cell's
// story or body. Each builds the frame's style chain from its sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/layout_context.h"
#include "drawingml/model/style_reference.h"
#include "pptx/model/shape/placeholder.h"
#include "pptx/model/text/text_body.h"
#include "pptx/model/views/readout_views.h"
#include "render/walk/placement.h"

namespace vmq::render {

// The frame a text is laid out in, and the sources of its styles.
struct TextFrameRequest {
  uint32_t objectId = 0;
  std::string shapeId;
  NodePlacement placement;  // composed box and orientation
  float scaleX = 0, scaleY = 0;
  float insetX = 0, insetY = 0;  // the preset's text inset on each side
  const pptx::TextBody* ownBody = nullptr;
  const pptx::TextBody* layoutBody = nullptr;
  const pptx::TextBody* masterBody = nullptr;
  const pptx::Placeholder* placeholder = nullptr;
  const drawingml::ShapeStyle* shapeStyle = nullptr;  // only one with a font colour
};

// A slide shape's story.
display::LayoutResult<std::optional<display::TextFrameLayout>> layout_story_frame(
    display::LayoutContext& context, const TextFrameRequest& frame, const pptx::StoryView& story);

// An inherited shape's own text, under the story id "inherited:{prefix}".
display::LayoutResult<std::optional<display::TextFrameLayout>> layout_body_frame(
    display::LayoutContext& context, const TextFrameRequest& frame, const pptx::TextBody& body,
    const std::string& story_id);

}  // namespace vmq::render

namespace vmq::render {

// One table cell's text: its own body, the body carrying the table style's
// run defaults, and the cell's story when the slide row has one.
struct CellText {
  const pptx::TextBody* cellBody = nullptr;
  const pptx::TextBody* tableBody = nullptr;
  const pptx::StoryView* story = nullptr;
  std::string storyId;
};

// The height the cell's text needs at `inner_width` px, insets excluded.
display::LayoutResult<float> measure_cell_text(display::LayoutContext& context, const CellText& cell,
                                               float inner_width);

// Lays the cell's text out in `frame` (the cell box, no insets of its own).
display::LayoutStatus layout_cell_frame(display::LayoutContext& context, const TextFrameRequest& frame,
                                        const CellText& cell);

}  // namespace vmq::render

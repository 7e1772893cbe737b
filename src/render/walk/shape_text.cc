/*
 * Prepares text for layout by pairing paragraphs with the chain of bodies and defaults that style
 * them. Shape text, from a story or a body, goes through frame_chain and frame_input; table cells
 * use the shorter cell_chain. Measuring a cell breaks its lines without making a frame, while the
 * other entry points go through layout_text_frame. Both cell functions draw on the same paragraphs
 * and chain, so a row is measured with the content and styles it is later laid out with.
 */
#include "render/walk/shape_text.h"

#include "pptx/model/theme/theme_views.h"
#include "render/text_frame/paragraph_layout.h"
#include "render/text_frame/text_frame_layout.h"
#include "text/lines/line_layout.h"

namespace vmq::render {

namespace {

// The chain stores addresses inside the context and the frame's sources, not copies, so both must
// outlive the layout call that uses it.
TextStyleChain frame_chain(const display::LayoutContext& context, const TextFrameRequest& frame) {
  TextStyleChain chain;
  chain.presentation_levels = context.package.presentation.default_text_style;
  if (context.package.presentation.default_text_paragraph) {
    chain.presentation_default = &*context.package.presentation.default_text_paragraph;
  }
  chain.own_body = frame.ownBody;
  chain.layout_body = frame.layoutBody;
  chain.master_body = frame.masterBody;
  chain.master = context.master;
  chain.placeholder = frame.placeholder;
  // The font colour is linked only when the style has one; otherwise the chain's field keeps its
  // default.
  if (frame.shapeStyle != nullptr && frame.shapeStyle->font_color) chain.style_font_color = &*frame.shapeStyle->font_color;
  return chain;
}

TextFrameInput frame_input(const TextFrameRequest& frame, std::string story_id,
                           std::vector<text::LayoutParagraph> paragraphs) {
  TextFrameInput input;
  input.objectId = frame.objectId;
  input.shapeId = frame.shapeId;
  input.storyId = std::move(story_id);
  std::copy(frame.placement.box, frame.placement.box + 4, input.box);
  input.rotationDeg = frame.placement.rotationDeg;
  input.flipH = frame.placement.flipH;
  input.flipV = frame.placement.flipV;
  input.scaleX = frame.scaleX;
  input.scaleY = frame.scaleY;
  input.textInsetX = frame.insetX;
  input.textInsetY = frame.insetY;
  input.paragraphs = std::move(paragraphs);
  return input;
}

// Success always holds a value here. The optional is there for callers that may have no text at
// all, and an error passes through unchanged.
display::LayoutResult<std::optional<display::TextFrameLayout>> laid_out(display::LayoutContext& context,
                                                                        const TextFrameInput& input,
                                                                        const TextStyleChain& chain) {
  display::LayoutResult<display::TextFrameLayout> layout = layout_text_frame(context, input, chain);
  if (!layout) return layout.error();
  return std::optional<display::TextFrameLayout>(std::move(*layout));
}

// A cell's sources: its own body over the table style's run defaults.
TextStyleChain cell_chain(const CellText& cell) {
  TextStyleChain chain;
  chain.own_body = cell.cellBody;
  // The table body takes the master's slot, leaving the layout and presentation slots unset.
  chain.master_body = cell.tableBody;
  return chain;
}

std::vector<text::LayoutParagraph> cell_paragraphs(const display::LayoutContext& context, const CellText& cell) {
  // A story replaces the body's paragraphs, though the body still supplies styles through
  // cell_chain. Without a story, cellBody must not be null, as it is dereferenced below.
  if (cell.story != nullptr) return text::parse_paragraph_bullets(cell.story->paragraphs);
  return text::collect_layout_paragraphs(cell.cellBody->paragraphs, context.slide_number, context.colors);
}

}  // namespace

display::LayoutResult<std::optional<display::TextFrameLayout>> layout_story_frame(
    display::LayoutContext& context, const TextFrameRequest& frame, const pptx::StoryView& story) {
  // Story paragraphs only have their bullets parsed; body paragraphs, as in layout_body_frame, are
  // collected with the slide number and theme colours.
  return laid_out(context, frame_input(frame, story.id, text::parse_paragraph_bullets(story.paragraphs)),
                  frame_chain(context, frame));
}

display::LayoutResult<std::optional<display::TextFrameLayout>> layout_body_frame(
    display::LayoutContext& context, const TextFrameRequest& frame, const pptx::TextBody& body,
    const std::string& story_id) {
  std::vector<text::LayoutParagraph> paragraphs =
      text::collect_layout_paragraphs(body.paragraphs, context.slide_number, context.colors);
  return laid_out(context, frame_input(frame, story_id, std::move(paragraphs)), frame_chain(context, frame));
}

display::LayoutResult<float> measure_cell_text(display::LayoutContext& context, const CellText& cell,
                                               float inner_width) {
  // Checked first because the store is dereferenced for both resolving and line breaking.
  if (context.font_store == nullptr) return display::LayoutError::no_font_registered();
  const text::TextTheme theme{context.colors, pptx::theme_fonts_view(context.theme)};
  // Measuring notes no substitution: the cell's text box does when laid out.
  display::SubstitutionLog scratch;
  auto resolved = layout_paragraphs(*context.font_store, theme, cell_paragraphs(context, cell), cell_chain(cell), scratch);
  if (!resolved) return resolved.error();
  text::TextArea area;
  // Only the width is set, since the height is the answer sought.
  area.width = inner_width;
  auto lines = text::break_and_measure_lines(*context.font_store, *resolved, area, 1.0f, false, true);
  if (!lines) return lines.error();
  return lines->contentHeight;
}

display::LayoutStatus layout_cell_frame(display::LayoutContext& context, const TextFrameRequest& frame,
                                        const CellText& cell) {
  // The finished layout is dropped: a cell gets no frame record here, and the caller learns only
  // whether it failed.
  auto layout = layout_text_frame(context, frame_input(frame, cell.storyId, cell_paragraphs(context, cell)),
                                  cell_chain(cell));
  if (!layout) return layout.error();
  // An empty status means success.
  return std::nullopt;
}

}  // namespace vmq::render

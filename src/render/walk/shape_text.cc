#include "render/walk/shape_text.h"

namespace vmq::render {

display::LayoutResult<std::optional<display::TextFrameLayout>> layout_story_frame(
    display::LayoutContext&, const TextFrameRequest&, const pptx::StoryView&) {
  return std::optional<display::TextFrameLayout>();
}

display::LayoutResult<std::optional<display::TextFrameLayout>> layout_body_frame(
    display::LayoutContext&, const TextFrameRequest&, const pptx::TextBody&, const std::string&) {
  return std::optional<display::TextFrameLayout>();
}

}  // namespace vmq::render

namespace vmq::render {

display::LayoutResult<float> measure_cell_text(display::LayoutContext&, const CellText&, float) { return 0.0f; }

display::LayoutStatus layout_cell_frame(display::LayoutContext&, const TextFrameRequest&, const CellText&) {
  return std::nullopt;
}

}  // namespace vmq::render

/*
 * Turns the engine's edit results into the binding's own records, with one function for each kind
 * of edit. Each function takes its engine value by value and moves ids, texts and colours out of
 * it, so the argument is used up by the call. Rectangles, strokes and adjust values pass through
 * small helpers, applied alike to the states before and after the edit.
 */
#include "python/engine/edit_records.h"

#include <utility>

namespace vmq::python {

namespace {

RectValue rect_value(const edit::ShapeRect& rect) { return RectValue{rect.x, rect.y, rect.width, rect.height}; }

// An absent stroke stays absent instead of becoming a StrokeValue with default fields. The test
// has to come first, because the view is dereferenced right after it.
std::optional<StrokeValue> stroke_value(std::optional<edit::StrokeView> view) {
  if (!view) return std::nullopt;
  return StrokeValue{std::move(view->color), view->widthPt};
}

// Names and values are copied here, even though the caller hands the list over.
GuideValues guide_values(pptx::AdjustValues values) {
  GuideValues out;
  for (auto& [name, value] : values) out.emplace(name, value);
  return out;
}

}  // namespace

TextEditRecord text_edit_record(edit::TextEdit edit) {
  return TextEditRecord{std::move(edit.storyId), edit.start, edit.end, std::move(edit.text)};
}

TransformEditRecord transform_edit_record(edit::TransformEdit edit) {
  return TransformEditRecord{std::move(edit.slideId), std::move(edit.shapeId), rect_value(edit.before),
                             rect_value(edit.after)};
}

FillEditRecord fill_edit_record(edit::FillEdit edit) {
  return FillEditRecord{std::move(edit.slideId), std::move(edit.shapeId), std::move(edit.before),
                        std::move(edit.after)};
}

StrokeEditRecord stroke_edit_record(edit::StrokeEdit edit) {
  return StrokeEditRecord{std::move(edit.slideId), std::move(edit.shapeId), stroke_value(std::move(edit.before)),
                          stroke_value(std::move(edit.after))};
}

AdjustEditRecord adjust_edit_record(edit::AdjustEdit edit) {
  return AdjustEditRecord{std::move(edit.slideId), std::move(edit.shapeId), guide_values(std::move(edit.before)),
                          guide_values(std::move(edit.after))};
}

ShapeEditRecord shape_edit_record(edit::ShapeEdit edit) {
  return ShapeEditRecord{std::move(edit.slideId), std::move(edit.shapeId), edit.index};
}

SlideEditRecord slide_edit_record(edit::SlideEdit edit) {
  return SlideEditRecord{std::move(edit.slideId), edit.fromIndex, edit.toIndex};
}

}  // namespace vmq::python

/*
 * Turns JSON into the typed requests and records of the edit module. Whole requests start from raw
 * text through from_bytes, and single records from an already parsed value through from_value.
 * Each function only fixes the type to read; the accepted keys and defaults come from that type's
 * codec, so a change of format belongs there.
 */
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::edit {

json::Result<EditRequest> read_edit_request(std::string_view text) { return json::from_bytes<EditRequest>(text); }
json::Result<FindRequest> read_find_request(std::string_view text) { return json::from_bytes<FindRequest>(text); }
json::Result<ReadRequest> read_read_request(std::string_view text) { return json::from_bytes<ReadRequest>(text); }

json::Result<TextTarget> read_text_target(const json::Value& value) { return json::from_value<TextTarget>(value); }
json::Result<TextRange> read_text_range(const json::Value& value) { return json::from_value<TextRange>(value); }
json::Result<StoryTarget> read_story_target(const json::Value& value) {
  return json::from_value<StoryTarget>(value);
}
json::Result<ShapeTarget> read_shape_target(const json::Value& value) {
  return json::from_value<ShapeTarget>(value);
}
json::Result<SlideTarget> read_slide_target(const json::Value& value) {
  return json::from_value<SlideTarget>(value);
}
json::Result<TextGuard> read_text_guard(const json::Value& value) { return json::from_value<TextGuard>(value); }
json::Result<RectGuard> read_rect_guard(const json::Value& value) { return json::from_value<RectGuard>(value); }
// Takes the guard object, not the bare fill: {"fill": null} succeeds and holds none.
json::Result<FillGuard> read_fill_guard(const json::Value& value) { return json::from_value<FillGuard>(value); }
json::Result<OutlineGuard> read_outline_guard(const json::Value& value) {
  return json::from_value<OutlineGuard>(value);
}
json::Result<TextStylePatch> read_text_style_patch(const json::Value& value) {
  return json::from_value<TextStylePatch>(value);
}
json::Result<ShapeRect> read_shape_rect_json(const json::Value& value) { return json::from_value<ShapeRect>(value); }
json::Result<ShapeStroke> read_shape_stroke(const json::Value& value) {
  return json::from_value<ShapeStroke>(value);
}
// Reads the fill itself, without the guard's "fill" key around it.
json::Result<drawingml::ShapeFill> read_shape_fill_request(const json::Value& value) {
  return json::from_value<drawingml::ShapeFill>(value);
}
json::Result<drawingml::ShapeOutline> read_shape_outline_request(const json::Value& value) {
  return json::from_value<drawingml::ShapeOutline>(value);
}
// Null is a success holding none, so an empty optional means no scope was given, not that reading
// failed. Any other value has to pass as a FindScope.
json::Result<std::optional<FindScope>> read_find_scope(const json::Value& value) {
  return json::from_value<std::optional<FindScope>>(value);
}

}  // namespace vmq::edit

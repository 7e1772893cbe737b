/*
 * Builds the JSON value of a target by walking its variant and writing a "kind" tag, then the ids
 * and fields of the kind it finds. The id helpers stack: the story form calls the shape form,
 * which calls the slide form, so each key name is spelled in one place. A text range has its own
 * function because its tag entry is chosen by the caller; the target function calls it with "kind"
 * and "range".
 */
#include "edit/requests/target_values.h"

#include <string>
#include <type_traits>

namespace vmq::edit {

namespace {

using json::SortedValue;

SortedValue tagged(std::string_view kind) {
  SortedValue value = SortedValue::object();
  value.put("kind", SortedValue::string(std::string(kind)));
  return value;
}

// Writes no tag, so the same helpers serve a tagged target and the untagged "within" of a search.
void put_ids(SortedValue& value, const std::string& slide_id) {
  value.put("slideId", SortedValue::string(slide_id));
}
void put_ids(SortedValue& value, const std::string& slide_id, const std::string& shape_id) {
  put_ids(value, slide_id);
  value.put("shapeId", SortedValue::string(shape_id));
}
void put_ids(SortedValue& value, const StoryTarget& story) {
  put_ids(value, story.slideId, story.shapeId);
  value.put("storyId", SortedValue::string(story.storyId));
}

}  // namespace

// The order of the puts does not show in the result, since the value sorts its keys. Start 3 and
// end 7 tagged "kind", "range" read {"end":7,"kind":"range", ... ,"start":3, ...}.
SortedValue text_range_to_json(const TextRange& range, std::string_view tag_key, std::string_view tag_value) {
  SortedValue value = SortedValue::object();
  value.put(std::string(tag_key), SortedValue::string(std::string(tag_value)));
  put_ids(value, range.slideId, range.shapeId);
  value.put("storyId", SortedValue::string(range.storyId));
  value.put("start", SortedValue::u64(range.start));
  value.put("end", SortedValue::u64(range.end));
  return value;
}

SortedValue edit_target_to_json(const EditTarget& target) {
  // The cast hands std::visit the variant base itself. Each branch must return a SortedValue, as a
  // visitor needs one return type for all alternatives.
  return std::visit(
      [](const auto& t) {
        using T = std::remove_cvref_t<decltype(t)>;
        if constexpr (std::is_same_v<T, TextRange>) {
          return text_range_to_json(t, "kind", "range");
        } else if constexpr (std::is_same_v<T, SearchTarget>) {
          SortedValue value = tagged("search");
          SortedValue within = SortedValue::object();
          put_ids(within, t.within);
          value.put("within", std::move(within));
          value.put("text", SortedValue::string(t.text));
          return value;
        } else if constexpr (std::is_same_v<T, StoryTarget>) {
          SortedValue value = tagged("story");
          put_ids(value, t);
          return value;
        } else if constexpr (std::is_same_v<T, ShapeTarget>) {
          SortedValue value = tagged("shape");
          put_ids(value, t.slideId, t.shapeId);
          return value;
        } else {
          // Only SlideTarget is left here. An alternative added to EditTarget needs its own branch
          // above, or it would be tagged "slide" whenever it has a slideId.
          SortedValue value = tagged("slide");
          put_ids(value, t.slideId);
          return value;
        }
      },
      static_cast<const EditTarget::variant&>(target));
}

}  // namespace vmq::edit

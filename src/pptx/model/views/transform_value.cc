/*
 * Builds the transform as a value of its own and moves it into the caller's object last, in a
 * single put. Position, size, rotation and flips are written directly, while the four child
 * members share a lambda that handles their being unset.
 */
#include "pptx/model/views/transform_value.h"

#include <optional>

namespace vmq::pptx {

void transform_to_json(json::SortedValue& object, const ShapeTransform& t) {
  using json::SortedValue;
  // A default SortedValue is null, which keeps an absent child extent distinct from a real 0.
  auto child = [](const std::optional<int64_t>& v) { return v ? SortedValue::i64(*v) : SortedValue(); };
  SortedValue value = SortedValue::object();
  value.put("x", SortedValue::i64(t.x));
  value.put("y", SortedValue::i64(t.y));
  value.put("width", SortedValue::i64(t.width));
  value.put("height", SortedValue::i64(t.height));
  value.put("rotationDeg", SortedValue::f64(t.rotation_deg));
  value.put("flipH", SortedValue::boolean(t.flip_h));
  value.put("flipV", SortedValue::boolean(t.flip_v));
  value.put("childX", child(t.child_x));
  value.put("childY", child(t.child_y));
  value.put("childWidth", child(t.child_width));
  value.put("childHeight", child(t.child_height));
  object.put("transform", std::move(value));
}

}  // namespace vmq::pptx

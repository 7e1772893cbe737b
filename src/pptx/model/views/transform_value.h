// A shape's transform inside an answer assembled as a value.
#pragma once

#include "json/sorted_value.h"
#include "pptx/model/shape/transform.h"

namespace vmq::pptx {

// Puts "transform" into `object` (an object value): "x", "y", "width",
// "height", "rotationDeg" (null when not finite), "flipH", "flipV", and
// "childX", "childY", "childWidth", "childHeight" (null when absent). The
// value orders them by key.
void transform_to_json(json::SortedValue& object, const ShapeTransform& transform);

}  // namespace vmq::pptx

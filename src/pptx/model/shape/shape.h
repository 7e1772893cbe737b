// Shape: the ordinary drawn shape of a shape tree, outlined by a preset
// geometry or by custom paths, with its styling and optional text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/shape_effects.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/model/style_reference.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/geometry/custom_geometry_path.h"
#include "pptx/model/picture/picture_fill.h"
#include "pptx/model/shape/shape_header.h"
#include "pptx/model/text/text_body.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct Shape {
  ShapeHeader header;
  // The preset's name when has_preset_geometry; otherwise "custom" (the
  // outline is `paths`) or "rect" (no geometry named). Not cross-checked.
  std::string geometry;
  bool has_preset_geometry = true;
  std::vector<CustomGeometryPath> paths;
  Boxed<drawingml::ShapeStyle> style;
  AdjustValues adjust_values;
  Boxed<drawingml::ShapeFill> fill;
  Boxed<PictureFill> picture_fill;
  Boxed<drawingml::ShapeOutline> outline;
  Boxed<drawingml::ShapeEffects> effects;
  Boxed<TextBody> text;  // on the heap: most of a shape's size when inline

  bool operator==(const Shape&) const = default;
};

}  // namespace vmq::pptx

// Picture: an image placed in a shape tree (or kept as the preview of an
// embedded object): where its bytes live, its crop, recolouring effects,
// outline geometry and styling.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/blip_effect.h"
#include "drawingml/model/shape_effects.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/model/style_reference.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/picture/picture_crop.h"
#include "pptx/model/shape/shape_header.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct Picture {
  ShapeHeader header;
  std::optional<std::string> relationship_id;
  std::optional<std::string> media_part_path;
  PictureCrop crop;
  std::vector<drawingml::BlipEffect> effects;  // in application order
  std::string geometry = "rect";               // preset name
  AdjustValues adjust_values;
  Boxed<drawingml::ShapeFill> fill;
  Boxed<drawingml::ShapeOutline> outline;
  Boxed<drawingml::ShapeEffects> shape_effects;
  Boxed<drawingml::ShapeStyle> style;

  bool operator==(const Picture&) const = default;
};

}  // namespace vmq::pptx

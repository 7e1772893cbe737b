// ShapeFill: how an area is filled. The kind is free text ("none", "solid",
// "gradient", "picture", "group", ...); nothing ties it to the presence of a
// colour or a gradient. A picture fill's picture lives in its holder.
#pragma once

#include <optional>
#include <string>

#include "drawingml/model/color_value.h"
#include "drawingml/model/gradient_fill.h"

namespace vmq::drawingml {

struct ShapeFill {
  std::string type;
  std::optional<ColorValue> color;
  std::optional<GradientFill> gradient;

  bool operator==(const ShapeFill&) const = default;
};

}  // namespace vmq::drawingml

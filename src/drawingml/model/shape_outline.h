// ShapeOutline: the line properties of one drawn line (a shape's stroke, a
// cell border, a theme line style). Every field may be unset; a "noFill"
// line is an outline with nothing set.
#pragma once

#include <optional>
#include <string>

#include "drawingml/model/color_value.h"
#include "drawingml/model/gradient_fill.h"
#include "drawingml/model/line_end.h"

namespace vmq::drawingml {

struct ShapeOutline {
  std::optional<double> width;  // EMU (12700 per point), unchecked
  std::optional<ColorValue> color;
  std::optional<GradientFill> gradient;
  std::optional<std::string> style;  // preset dash name; unset is solid
  std::optional<std::string> cap;
  std::optional<std::string> join;  // "round", "bevel", "miter"
  std::optional<LineEnd> head_end;
  std::optional<LineEnd> tail_end;

  // Field-wise; a NaN width equals no width, NaN included.
  bool operator==(const ShapeOutline&) const = default;
};

}  // namespace vmq::drawingml

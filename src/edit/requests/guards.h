// Step guards: what a step of a batch expects to find at its target before
// anything changes. Each holds one value; a fill or outline guard of none
// expects the shape to have no fill or outline of its own.
#pragma once

#include <optional>
#include <string>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "edit/rows/row_values.h"

namespace vmq::edit {

struct TextGuard {
  std::string text;  // the target's text, byte for byte
  bool operator==(const TextGuard&) const = default;
};

struct RectGuard {
  ShapeRect rect;
  bool operator==(const RectGuard&) const = default;
};

struct FillGuard {
  std::optional<drawingml::ShapeFill> fill;
  bool operator==(const FillGuard&) const = default;
};

struct OutlineGuard {
  std::optional<drawingml::ShapeOutline> outline;
  bool operator==(const OutlineGuard&) const = default;
};

}  // namespace vmq::edit

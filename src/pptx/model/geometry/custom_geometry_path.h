// CustomGeometryPath: one path of a shape's custom geometry, with the flags
// that switch its fill and outline off.
#pragma once

#include <vector>

#include "drawingml/geometry/path_command.h"

namespace vmq::pptx {

struct CustomGeometryPath {
  std::vector<drawingml::GeometryPathCommand> commands;
  bool no_fill = false;
  bool no_stroke = false;

  bool operator==(const CustomGeometryPath&) const = default;
};

}  // namespace vmq::pptx

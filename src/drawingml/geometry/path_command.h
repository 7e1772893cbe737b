// GeometryPathCommand: one drawing command of a path. The same vocabulary
// serves preset and custom geometry (unit coordinates) and display-list paths
// (pixels); the producer decides the coordinate space.
#pragma once

#include <type_traits>
#include <variant>
#include <vector>

namespace vmq::drawingml {

// The alternatives live at namespace scope: nested in GeometryPathCommand,
// their member initialisers would not count until the enclosing class is
// complete, and the variant would lose its default constructor.
struct PathMove {
  double x = 0, y = 0;
  bool operator==(const PathMove&) const = default;
};
struct PathLine {
  double x = 0, y = 0;
  bool operator==(const PathLine&) const = default;
};
struct PathQuad {
  double cpx = 0, cpy = 0, x = 0, y = 0;
  bool operator==(const PathQuad&) const = default;
};
struct PathCubic {
  double cp1x = 0, cp1y = 0, cp2x = 0, cp2y = 0, x = 0, y = 0;
  bool operator==(const PathCubic&) const = default;
};
struct PathClose {
  bool operator==(const PathClose&) const = default;
};

struct GeometryPathCommand {
  using Move = PathMove;
  using Line = PathLine;
  using Quad = PathQuad;
  using Cubic = PathCubic;
  using Close = PathClose;

  // Alternative order is the variant position: move, line, quad, cubic, close.
  std::variant<Move, Line, Quad, Cubic, Close> value;

  bool operator==(const GeometryPathCommand&) const = default;
};

static_assert(std::is_default_constructible_v<GeometryPathCommand>);

using PathCommands = std::vector<GeometryPathCommand>;

}  // namespace vmq::drawingml

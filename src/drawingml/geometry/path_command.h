// GeometryPathCommand: one drawing command of a path. The same vocabulary
// serves preset and custom geometry (unit coordinates) and display-list paths
// (pixels); the producer decides the coordinate space.
#pragma once

#include <variant>
#include <vector>

namespace vmq::drawingml {

struct GeometryPathCommand {
  struct Move {
    double x = 0, y = 0;
    bool operator==(const Move&) const = default;
  };
  struct Line {
    double x = 0, y = 0;
    bool operator==(const Line&) const = default;
  };
  struct Quad {
    double cpx = 0, cpy = 0, x = 0, y = 0;
    bool operator==(const Quad&) const = default;
  };
  struct Cubic {
    double cp1x = 0, cp1y = 0, cp2x = 0, cp2y = 0, x = 0, y = 0;
    bool operator==(const Cubic&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };

  // Alternative order is the variant position: move, line, quad, cubic, close.
  std::variant<Move, Line, Quad, Cubic, Close> value;

  bool operator==(const GeometryPathCommand&) const = default;
};

using PathCommands = std::vector<GeometryPathCommand>;

}  // namespace vmq::drawingml

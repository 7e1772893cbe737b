// Block arrows, the bent arrow and the elbow and curved connectors.
#include <algorithm>
#include <array>

#include "drawingml/geometry/single/builders.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {
namespace {

using Cmd = GeometryPathCommand;

Point turn(Point p, ArrowDirection direction) {
  switch (direction) {
    case ArrowDirection::Right: return p;
    case ArrowDirection::Left: return {1 - p.x, p.y};
    case ArrowDirection::Up: return {p.y, 1 - p.x};
    case ArrowDirection::Down: return {p.y, p.x};
  }
  return p;
}

}  // namespace

// One arrow pointing right, turned into the requested direction.
PathCommands block_arrow_path(ArrowDirection direction, const PresetAdjusts& adjusts,
                              double aspect) {
  const bool horizontal = direction == ArrowDirection::Right || direction == ArrowDirection::Left;
  const double f = horizontal ? width_factor(aspect) : height_factor(aspect);
  const double g = (1 - read_guide(adjusts, "adj1", 0.5, 0, 1)) / 2;
  const double h = read_guide(adjusts, "adj2", 0.5, 0, f) / f;
  std::array<Point, 7> points{
      {{0, g}, {1 - h, g}, {1 - h, 0}, {1, 0.5}, {1 - h, 1}, {1 - h, 1 - g}, {0, 1 - g}}};
  for (Point& p : points) p = turn(p, direction);
  return closed_polygon(points);
}

PathCommands up_down_arrow_path() {
  static constexpr std::array<Point, 10> kPoints{{{0.5, 0},
                                                  {1, 0.25},
                                                  {0.75, 0.25},
                                                  {0.75, 0.75},
                                                  {1, 0.75},
                                                  {0.5, 1},
                                                  {0, 0.75},
                                                  {0.25, 0.75},
                                                  {0.25, 0.25},
                                                  {0, 0.25}}};
  return closed_polygon(kPoints);
}

PathCommands left_right_arrow_path() {
  static constexpr std::array<Point, 10> kPoints{{{0, 0.5},
                                                  {0.25, 0},
                                                  {0.25, 0.25},
                                                  {0.75, 0.25},
                                                  {0.75, 0},
                                                  {1, 0.5},
                                                  {0.75, 1},
                                                  {0.75, 0.75},
                                                  {0.25, 0.75},
                                                  {0.25, 1}}};
  return closed_polygon(kPoints);
}

PathCommands bent_arrow_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double a2 = read_guide(adjusts, "adj2", 0.25, 0, 0.5);
  const double a1 = read_guide(adjusts, "adj1", 0.25, 0, 2 * a2);
  const double a3 = read_guide(adjusts, "adj3", 0.25, 0, 0.5);
  const double th = a1, aw2 = a2, dh2 = aw2 - th / 2, ah = a3;
  const double bs = std::min(W - ah, H - dh2);
  const double bd = read_guide(adjusts, "adj4", 0.4375, 0, bs);
  const double bd2 = std::max(bd - th, 0.0);
  const double x3 = th + bd2, x4 = W - ah;
  const double y3 = dh2 + th, y4 = y3 + dh2, y5 = dh2 + bd;

  PresetPathBuilder b(W, H);
  b.move_to(0, H);
  b.line_to(0, y5);
  b.arc_to(bd, bd, radians(180), radians(90));
  b.line_to(x4, dh2);
  b.line_to(x4, 0);
  b.line_to(W, aw2);
  b.line_to(x4, y4);
  b.line_to(x4, y3);
  b.line_to(x3, y3);
  b.arc_to(bd2, bd2, radians(270), radians(-90));
  b.line_to(th, H);
  b.close();
  return std::move(b).take();
}

// Elbow connectors from (0, 0) to (1, 1), every segment axis-parallel. The
// elbows sit at "adj1" (x of the first vertical run), "adj2" (y of the
// horizontal middle run) and "adj3" (x of the last vertical run), each 0.5 by
// default and kept inside the box.
PathCommands bent_connector_path(unsigned count, const PresetAdjusts& adjusts) {
  const double x1 = read_guide(adjusts, "adj1", 0.5, 0, 1);
  PathCommands out{{Cmd::Move{0, 0}}, {Cmd::Line{x1, 0}}};
  if (count <= 3) {
    out.push_back({Cmd::Line{x1, 1}});
  } else {
    const double y2 = read_guide(adjusts, "adj2", 0.5, 0, 1);
    out.push_back({Cmd::Line{x1, y2}});
    if (count == 4) {
      out.push_back({Cmd::Line{1, y2}});
    } else {
      const double x3 = read_guide(adjusts, "adj3", 0.5, 0, 1);
      out.push_back({Cmd::Line{x3, y2}});
      out.push_back({Cmd::Line{x3, 1}});
    }
  }
  out.push_back({Cmd::Line{1, 1}});
  return out;
}

PathCommands curved_connector_path(unsigned count) {
  PathCommands out{{Cmd::Move{0, 0}}};
  if (count == 2) {
    out.push_back({Cmd::Cubic{0.5, 0, 0.5, 1, 1, 1}});
    return out;
  }
  const double segments = count - 1;
  for (unsigned p = 1; p < count; ++p) {
    double d = (p - 1) / segments, c = p / segments, m = (d + c) / 2;
    out.push_back({Cmd::Cubic{m, d, m, c, c, c}});
  }
  return out;
}

}  // namespace vmq::drawingml::preset

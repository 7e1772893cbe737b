// Straight-edged and simple curved presets: rectangles, lines, ellipse,
// triangles, polygons, rounded rectangles, cross and corner.
#include <array>
#include <cmath>
#include <vector>

#include "drawingml/geometry/single/builders.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {
namespace {

using Cmd = GeometryPathCommand;

// Distance of a circle's Bezier control points from the axis point, for a
// quarter arc of radius 1.
constexpr double kKappa = 0.5522847498307936;

}  // namespace

PathCommands rect_path() {
  static constexpr std::array<Point, 4> kPoints{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  return closed_polygon(kPoints);
}

PathCommands line_path() { return {{Cmd::Move{0, 0}}, {Cmd::Line{1, 1}}}; }

PathCommands ellipse_path() {
  constexpr double c = 0.7761423749153968;
  constexpr double d = 0.22385762508460322;
  return {{Cmd::Move{1, 0.5}},
          {Cmd::Cubic{1, c, c, 1, 0.5, 1}},
          {Cmd::Cubic{d, 1, 0, c, 0, 0.5}},
          {Cmd::Cubic{0, d, d, 0, 0.5, 0}},
          {Cmd::Cubic{c, 0, 1, d, 1, 0.5}},
          {Cmd::Close{}}};
}

PathCommands diamond_path() {
  static constexpr std::array<Point, 4> kPoints{{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}};
  return closed_polygon(kPoints);
}

PathCommands right_triangle_path() {
  static constexpr std::array<Point, 3> kPoints{{{0, 0}, {1, 1}, {0, 1}}};
  return closed_polygon(kPoints);
}

PathCommands slanted_quad_path() {
  static constexpr std::array<Point, 4> kPoints{{{0.25, 0}, {1, 0}, {0.75, 1}, {0, 1}}};
  return closed_polygon(kPoints);
}

PathCommands regular_polygon_path(unsigned corners) {
  std::vector<Point> points;
  points.reserve(corners);
  for (unsigned i = 0; i < corners; ++i) {
    double theta = i * 6.283185307179586 / corners - 1.5707963267948966;
    points.push_back({0.5 + 0.5 * std::cos(theta), 0.5 + 0.5 * std::sin(theta)});
  }
  return closed_polygon(points);
}

PathCommands round_rect_path(double aspect, double radius) {
  const double a = (std::isfinite(aspect) && aspect > 0) ? aspect : 1;
  const double rx = a >= 1 ? radius / a : radius;
  const double ry = a >= 1 ? radius : radius * a;
  constexpr double k = 1 - kKappa;
  return {{Cmd::Move{rx, 0}},
          {Cmd::Line{1 - rx, 0}},
          {Cmd::Cubic{1 - k * rx, 0, 1, k * ry, 1, ry}},
          {Cmd::Line{1, 1 - ry}},
          {Cmd::Cubic{1, 1 - k * ry, 1 - k * rx, 1, 1 - rx, 1}},
          {Cmd::Line{rx, 1}},
          {Cmd::Cubic{k * rx, 1, 0, 1 - k * ry, 0, 1 - ry}},
          {Cmd::Line{0, ry}},
          {Cmd::Cubic{0, k * ry, k * rx, 0, rx, 0}},
          {Cmd::Close{}}};
}

PathCommands triangle_path(const PresetAdjusts& adjusts) {
  double adj = read_guide(adjusts, "adj", 0.5, 0, 1);
  const std::array<Point, 3> points{{{adj, 0}, {1, 1}, {0, 1}}};
  return closed_polygon(points);
}

PathCommands hexagon_path(const PresetAdjusts& adjusts, double aspect) {
  const double fw = width_factor(aspect);
  const double x = read_guide(adjusts, "adj", 0.25, 0, fw / 2) / fw;
  // With the default "vf" this is 0.49999976687494574, just inside the box.
  const double dy = 0.5 * read_guide(adjusts, "vf", 1.1547, 0, 1.1547) * 0.8660254037844387;
  const std::array<Point, 6> points{
      {{x, 0.5 - dy}, {1 - x, 0.5 - dy}, {1, 0.5}, {1 - x, 0.5 + dy}, {x, 0.5 + dy}, {0, 0.5}}};
  return closed_polygon(points);
}

PathCommands octagon_path(const PresetAdjusts& adjusts, double aspect) {
  const double adj = read_guide(adjusts, "adj", 0.29289, 0, 0.5);
  const double dx = adj / width_factor(aspect);
  const double dy = adj / height_factor(aspect);
  const std::array<Point, 8> points{{{dx, 0},
                                     {1 - dx, 0},
                                     {1, dy},
                                     {1, 1 - dy},
                                     {1 - dx, 1},
                                     {dx, 1},
                                     {0, 1 - dy},
                                     {0, dy}}};
  return closed_polygon(points);
}

PathCommands trapezoid_path(const PresetAdjusts& adjusts, double aspect) {
  const double fw = width_factor(aspect);
  const double x = read_guide(adjusts, "adj", 0.25, 0, fw / 2) / fw;
  const std::array<Point, 4> points{{{x, 0}, {1 - x, 0}, {1, 1}, {0, 1}}};
  return closed_polygon(points);
}

PathCommands parallelogram_path(const PresetAdjusts& adjusts, double aspect) {
  const double fw = width_factor(aspect);
  const double x = read_guide(adjusts, "adj", 0.25, 0, fw) / fw;
  const std::array<Point, 4> points{{{x, 0}, {1, 0}, {1 - x, 1}, {0, 1}}};
  return closed_polygon(points);
}

// "chevron" (notched tail) and "homePlate" (flat tail).
PathCommands chevron_path(const PresetAdjusts& adjusts, double aspect, bool notched) {
  const double fw = width_factor(aspect);
  const double m = read_guide(adjusts, "adj", 0.5, 0, fw) / fw;
  std::vector<Point> points{{0, 0}, {1 - m, 0}, {1, 0.5}, {1 - m, 1}, {0, 1}};
  if (notched) points.push_back({m, 0.5});
  return closed_polygon(points);
}

PathCommands plus_path(const PresetAdjusts& adjusts, double aspect) {
  const double adj = read_guide(adjusts, "adj", 0.25, 0, 0.5);
  const double dx = adj / width_factor(aspect);
  const double dy = adj / height_factor(aspect);
  const std::array<Point, 12> points{{{0, dy},
                                      {dx, dy},
                                      {dx, 0},
                                      {1 - dx, 0},
                                      {1 - dx, dy},
                                      {1, dy},
                                      {1, 1 - dy},
                                      {1 - dx, 1 - dy},
                                      {1 - dx, 1},
                                      {dx, 1},
                                      {dx, 1 - dy},
                                      {0, 1 - dy}}};
  return closed_polygon(points);
}

PathCommands corner_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double adj1 = read_guide(adjusts, "adj1", 0.5, 0, box.h);
  const double adj2 = read_guide(adjusts, "adj2", 0.5, 0, box.w);
  const double W = box.w, H = box.h;
  const std::array<Point, 6> points{
      {{0, 0}, {adj2, 0}, {adj2, H - adj1}, {W, H - adj1}, {W, H}, {0, H}}};
  return scaled_closed_polygon(points, W, H);
}

}  // namespace vmq::drawingml::preset

// PresetPathBuilder: appends commands given in working-box units, dividing
// every point by the box (W, H) so the output is in unit coordinates.
#pragma once

#include <span>
#include <utility>

#include "drawingml/geometry/path_command.h"

namespace vmq::drawingml::preset {

struct Point {
  double x = 0;
  double y = 0;
};

class PresetPathBuilder {
 public:
  PresetPathBuilder(double w, double h) : w_(w), h_(h) {}

  void move_to(double x, double y);
  void line_to(double x, double y);
  void move_to(Point p) { move_to(p.x, p.y); }
  void line_to(Point p) { line_to(p.x, p.y); }
  void quad_to(double cpx, double cpy, double x, double y);
  void cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void close();
  // Elliptical arc from the current point, angles in radians, clockwise on
  // screen; approximated by at most eight cubic segments.
  void arc_to(double rx, double ry, double start, double sweep);

  Point current() const { return {x_, y_}; }
  PathCommands take() && { return std::move(commands_); }
  const PathCommands& commands() const { return commands_; }

 private:
  PathCommands commands_;
  double w_;
  double h_;
  double x_ = 0;
  double y_ = 0;
};

// First point a move, the rest lines; no close.
PathCommands polygon_commands(std::span<const Point> points);
// polygon_commands plus close, for points already in unit coordinates.
PathCommands closed_polygon(std::span<const Point> points);
// Points in working-box units divided by (w, h), then closed_polygon.
PathCommands scaled_closed_polygon(std::span<const Point> points, double w, double h);

}  // namespace vmq::drawingml::preset

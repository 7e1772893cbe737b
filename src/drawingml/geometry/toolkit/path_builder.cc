#include "drawingml/geometry/toolkit/path_builder.h"

#include <cmath>

namespace vmq::drawingml::preset {
namespace {

using Cmd = GeometryPathCommand;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTolerance = 1e-9;
constexpr int kMaxArcSegments = 8;

// Turns a visual angle (the direction of the point seen from the centre) into
// the ellipse's parametric angle, staying within half a turn of the input.
double parametric_angle(double t, double rx, double ry) {
  double p = std::atan2(rx * std::sin(t), ry * std::cos(t));
  double d = p - t;
  double n = std::round(d / kTwoPi);  // halves away from zero
  return t + d - n * kTwoPi;
}

// Next segment end: the following multiple of a quarter turn in the sweep's
// direction, never past the end angle.
double next_quarter(double t0, double end, bool forward) {
  if (forward) {
    double q = (std::floor(t0 / kHalfPi + kTolerance) + 1) * kHalfPi;
    if (std::isnan(end) || std::isnan(q)) return q;
    return end < q ? end : q;
  }
  double q = (std::ceil(t0 / kHalfPi - kTolerance) - 1) * kHalfPi;
  if (std::isnan(end) || std::isnan(q)) return q;
  return end > q ? end : q;
}

}  // namespace

void PresetPathBuilder::move_to(double x, double y) {
  commands_.push_back({Cmd::Move{x / w_, y / h_}});
  x_ = x;
  y_ = y;
}

void PresetPathBuilder::line_to(double x, double y) {
  commands_.push_back({Cmd::Line{x / w_, y / h_}});
  x_ = x;
  y_ = y;
}

void PresetPathBuilder::quad_to(double cpx, double cpy, double x, double y) {
  commands_.push_back({Cmd::Quad{cpx / w_, cpy / h_, x / w_, y / h_}});
  x_ = x;
  y_ = y;
}

void PresetPathBuilder::cubic_to(double c1x, double c1y, double c2x, double c2y, double x,
                                 double y) {
  commands_.push_back({Cmd::Cubic{c1x / w_, c1y / h_, c2x / w_, c2y / h_, x / w_, y / h_}});
  x_ = x;
  y_ = y;
}

void PresetPathBuilder::close() { commands_.push_back({Cmd::Close{}}); }

void PresetPathBuilder::arc_to(double rx, double ry, double start, double sweep) {
  double s = start;
  double e = start + sweep;
  if (rx > 0 && ry > 0) {
    s = parametric_angle(s, rx, ry);
    e = parametric_angle(e, rx, ry);
  }
  const double cx = x_ - rx * std::cos(s);
  const double cy = y_ - ry * std::sin(s);
  const bool forward = e >= s;

  double t0 = s;
  for (int segment = 1; segment <= kMaxArcSegments; ++segment) {
    double t1 = segment == kMaxArcSegments ? e : next_quarter(t0, e, forward);
    double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    double p0x = cx + rx * std::cos(t0), p0y = cy + ry * std::sin(t0);
    double p3x = cx + rx * std::cos(t1), p3y = cy + ry * std::sin(t1);
    double c1x = p0x + k * (-rx * std::sin(t0)), c1y = p0y + k * (ry * std::cos(t0));
    double c2x = p3x - k * (-rx * std::sin(t1)), c2y = p3y - k * (ry * std::cos(t1));
    cubic_to(c1x, c1y, c2x, c2y, p3x, p3y);
    if (t1 == e) break;
    t0 = t1;
  }
}

PathCommands polygon_commands(std::span<const Point> points) {
  PathCommands out;
  out.reserve(points.size() + 1);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      out.push_back({Cmd::Move{points[i].x, points[i].y}});
    } else {
      out.push_back({Cmd::Line{points[i].x, points[i].y}});
    }
  }
  return out;
}

PathCommands closed_polygon(std::span<const Point> points) {
  PathCommands out = polygon_commands(points);
  out.push_back({Cmd::Close{}});
  return out;
}

PathCommands scaled_closed_polygon(std::span<const Point> points, double w, double h) {
  std::vector<Point> scaled;
  scaled.reserve(points.size());
  for (Point p : points) scaled.push_back({p.x / w, p.y / h});
  return closed_polygon(scaled);
}

}  // namespace vmq::drawingml::preset

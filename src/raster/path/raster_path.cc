/*
 * Converts box-relative path commands into absolute segments and hands those to Cairo.
 * build_box_path feeds the commands through Builder, which gives each contour an explicit starting
 * move and turns quadratics into cubics, so later code handles four verbs only. The finished path
 * is then measured with transformed_bounds or emitted in one of two ways: already transformed to
 * device coordinates, or in its own units for a context that carries the matrix. Both emitters
 * limit far-away points so that they fit Cairo's number range.
 */
#include "raster/path/raster_path.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace vmq::raster {

namespace {

// Cairo keeps device coordinates in 24.8 fixed point (about ±8.4M); stay
// well inside so that curves and strokes around a point cannot wrap.
constexpr double kDeviceLimit = 4194304.0;

double hold(double v) { return std::clamp(v, -kDeviceLimit, kDeviceLimit); }

using Verb = PathSegment::Verb;

// Collects segments so that a line or cubic never appears without an open contour. The flags tell
// the three states apart: nothing open yet, a contour open, and just closed, where the old start
// point still matters.
struct Builder {
  RasterPath path;
  bool has_current = false;   // a contour is open
  bool last_was_move = false;
  bool last_was_close = false;
  float start_x = 0, start_y = 0;  // where the current contour began
  bool any = false;

  void move(float x, float y) {
    // Consecutive moves collapse into the last: moves to (1, 1) and (5, 5) leave only (5, 5). The
    // flag is set only while a move is the last segment, so back() is valid.
    if (last_was_move) {
      path.segments.back().p[0] = x;
      path.segments.back().p[1] = y;
    } else {
      path.segments.push_back({Verb::Move, {x, y}});
    }
    start_x = x;
    start_y = y;
    has_current = true;
    last_was_move = true;
    last_was_close = false;
  }
  // Must be followed by a drawing segment, as it may just have added a move.
  void ensure_contour() {
    if (!has_current) {
      // After a close: restart where the closed contour began; before any
      // move: at (0, 0) of the coordinate space.
      float sx = last_was_close ? start_x : 0, sy = last_was_close ? start_y : 0;
      path.segments.push_back({Verb::Move, {sx, sy}});
      start_x = sx;
      start_y = sy;
      has_current = true;
    }
    // Cleared even when the contour was already open; otherwise the next move would overwrite the
    // coordinates of a drawn segment.
    last_was_move = false;
    last_was_close = false;
  }
  void line(float x, float y) {
    ensure_contour();
    path.segments.push_back({Verb::Line, {x, y}});
  }
  void cubic(float a, float b, float c, float d, float e, float f) {
    ensure_contour();
    path.segments.push_back({Verb::Cubic, {a, b, c, d, e, f}});
  }
  void close() {
    if (!has_current) return;  // nothing open: a close adds nothing
    path.segments.push_back({Verb::Close, {}});
    has_current = false;
    last_was_move = false;
    last_was_close = true;
  }
  float cur_x() const { return last_point(0); }
  float cur_y() const { return last_point(1); }
  // Axis 0 is x and 1 is y. A cubic ends at its third point, and a close returns to where its
  // contour began.
  float last_point(int axis) const {
    for (auto it = path.segments.rbegin(); it != path.segments.rend(); ++it) {
      switch (it->verb) {
        case Verb::Move:
        case Verb::Line: return it->p[axis];
        case Verb::Cubic: return it->p[4 + axis];
        case Verb::Close: return axis == 0 ? start_x : start_y;
      }
    }
    return 0;
  }
};

}  // namespace

// Coordinates are fractions of the box: with x = 100 and w = 40, 0.25 maps to 110. Returns nothing
// for an empty list, a coordinate that is not finite, or commands that draw nothing.
std::optional<RasterPath> build_box_path(const display::Path& commands, float x, float y, float w, float h) {
  if (commands.empty()) return std::nullopt;
  Builder b;
  // The mapping lambdas cannot return from the function, so they record a bad coordinate here, and
  // one is enough to drop the whole path after the loop.
  bool finite = true;
  auto mx = [&](double px) {
    float v = x + static_cast<float>(px) * w;
    if (!std::isfinite(v)) finite = false;
    return v;
  };
  auto my = [&](double py) {
    float v = y + static_cast<float>(py) * h;
    if (!std::isfinite(v)) finite = false;
    return v;
  };
  for (const auto& command : commands) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, drawingml::PathMove>) {
            b.move(mx(c.x), my(c.y));
          } else if constexpr (std::is_same_v<T, drawingml::PathLine>) {
            b.line(mx(c.x), my(c.y));
          } else if constexpr (std::is_same_v<T, drawingml::PathQuad>) {
            float qx = mx(c.cpx), qy = my(c.cpy), ex = mx(c.x), ey = my(c.y);
            // Must run before the current point is read: after a close, or with no move yet, it
            // sets the point the curve starts from.
            b.ensure_contour();
            float sx = b.cur_x(), sy = b.cur_y();
            // The exact cubic form of a quadratic: each control point lies two thirds of the way
            // from an end point to the quadratic's control point. With start 0, control 3 and end
            // 6 they are 2 and 4.
            b.cubic(sx + 2.0f / 3.0f * (qx - sx), sy + 2.0f / 3.0f * (qy - sy), ex + 2.0f / 3.0f * (qx - ex),
                    ey + 2.0f / 3.0f * (qy - ey), ex, ey);
          } else if constexpr (std::is_same_v<T, drawingml::PathCubic>) {
            b.cubic(mx(c.cp1x), my(c.cp1y), mx(c.cp2x), my(c.cp2y), mx(c.x), my(c.y));
          } else {
            b.close();
          }
        },
        command.value);
  }
  if (!finite) return std::nullopt;
  if (b.path.segments.size() == 1 && b.path.segments[0].verb == Verb::Move) return std::nullopt;
  // Reached when the commands were closes only, which Builder ignores without an open contour.
  if (b.path.segments.empty()) return std::nullopt;
  return std::move(b.path);
}

RasterPath rectangle_path(float x, float y, float w, float h) {
  RasterPath path;
  path.segments = {{Verb::Move, {x, y}},
                   {Verb::Line, {x + w, y}},
                   {Verb::Line, {x + w, y + h}},
                   {Verb::Line, {x, y + h}},
                   {Verb::Close, {}}};
  return path;
}

// Bounds of the transformed points, control points included. A Bezier curve stays within the hull
// of its points, so the box encloses it but can be larger: a cubic with y values 0, 10, 10, 0
// reaches only 7.5, yet counts as 10. Stroke width is not included.
std::optional<Rect> transformed_bounds(const RasterPath& path, const Transform& m) {
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  bool any = false;
  for (const auto& s : path.segments) {
    int n = s.verb == Verb::Cubic ? 3 : (s.verb == Verb::Close ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      double ox, oy;
      m.apply(s.p[2 * i], s.p[2 * i + 1], ox, oy);
      if (!std::isfinite(ox) || !std::isfinite(oy)) return std::nullopt;
      l = std::min(l, ox);
      t = std::min(t, oy);
      r = std::max(r, ox);
      b = std::max(b, oy);
      any = true;
    }
  }
  if (!any) return std::nullopt;
  Rect out{float(l), float(t), float(r), float(b)};
  // Checked again because a finite double can become infinite when narrowed to float.
  if (!std::isfinite(out.left) || !std::isfinite(out.top) || !std::isfinite(out.right) ||
      !std::isfinite(out.bottom)) {
    return std::nullopt;
  }
  return out;
}

// Emits points already transformed by m, so the context's own matrix must not apply m a second
// time.
void emit_device_path(cairo_t* cr, const RasterPath& path, const Transform& m) {
  cairo_new_path(cr);
  double pts[6];
  for (const auto& s : path.segments) {
    int n = s.verb == Verb::Cubic ? 3 : (s.verb == Verb::Close ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      m.apply(s.p[2 * i], s.p[2 * i + 1], pts[2 * i], pts[2 * i + 1]);
      // Each axis is held separately, so a segment to a point beyond the limit can change its
      // slope.
      pts[2 * i] = hold(pts[2 * i]);
      pts[2 * i + 1] = hold(pts[2 * i + 1]);
    }
    switch (s.verb) {
      case Verb::Move: cairo_move_to(cr, pts[0], pts[1]); break;
      case Verb::Line: cairo_line_to(cr, pts[0], pts[1]); break;
      case Verb::Cubic: cairo_curve_to(cr, pts[0], pts[1], pts[2], pts[3], pts[4], pts[5]); break;
      case Verb::Close: cairo_close_path(cr); break;
    }
  }
}

// Emits points in path units, for a context whose matrix is m, so that a pen or pattern there is
// transformed along with the shape. inverse must be the inverse of m.
void emit_user_path(cairo_t* cr, const RasterPath& path, const Transform& m, const Transform& inverse) {
  cairo_new_path(cr);
  double pts[6];
  for (const auto& s : path.segments) {
    int n = s.verb == Verb::Cubic ? 3 : (s.verb == Verb::Close ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      double dx, dy;
      m.apply(s.p[2 * i], s.p[2 * i + 1], dx, dy);
      // The limit applies to device coordinates, so a far point is held there and mapped back: at
      // scale 2, x = 3,000,000 lands at 6,000,000, is held to 4,194,304 and is emitted as
      // 2,097,152. Other points are passed unchanged, which spares them the rounding of a round
      // trip.
      if (std::fabs(dx) > kDeviceLimit || std::fabs(dy) > kDeviceLimit) {
        inverse.apply(hold(dx), hold(dy), pts[2 * i], pts[2 * i + 1]);
      } else {
        pts[2 * i] = s.p[2 * i];
        pts[2 * i + 1] = s.p[2 * i + 1];
      }
    }
    switch (s.verb) {
      case Verb::Move: cairo_move_to(cr, pts[0], pts[1]); break;
      case Verb::Line: cairo_line_to(cr, pts[0], pts[1]); break;
      case Verb::Cubic: cairo_curve_to(cr, pts[0], pts[1], pts[2], pts[3], pts[4], pts[5]); break;
      case Verb::Close: cairo_close_path(cr); break;
    }
  }
}

cairo_matrix_t to_cairo_matrix(const Transform& m) {
  cairo_matrix_t cm;
  // Cairo takes the matrix column by column, so ky comes before kx: x' = sx * x + kx * y + tx and
  // y' = ky * x + sy * y + ty.
  cairo_matrix_init(&cm, m.sx, m.ky, m.kx, m.sy, m.tx, m.ty);
  return cm;
}

// Replaces the context's matrix instead of multiplying into it, so an earlier scale or translation
// is lost.
void set_cairo_matrix(cairo_t* cr, const Transform& m) {
  cairo_matrix_t cm = to_cairo_matrix(m);
  cairo_set_matrix(cr, &cm);
}

}  // namespace vmq::raster

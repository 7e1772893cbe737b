// RasterPath: a path in display-list pixels, ready to be emitted into Cairo
// under a transform. Built from box-relative display-list commands by
// build_box_path; every point is finite.
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "display/records/primitive.h"
#include "raster/core/geometry.h"

namespace vmq::raster {

struct PathSegment {
  enum class Verb : unsigned char { Move, Line, Cubic, Close } verb = Verb::Move;
  float p[6] = {0, 0, 0, 0, 0, 0};  // move/line: x, y; cubic: c1, c2, end
};

struct RasterPath {
  std::vector<PathSegment> segments;
};

// The commands mapped into the box ((px, py) to (x + px·w, y + py·h), f32),
// or none for an empty list, a lone move, or a point that is not finite.
std::optional<RasterPath> build_box_path(const display::Path& commands, float x, float y, float w, float h);

// One closed rectangle x, y, w, h.
RasterPath rectangle_path(float x, float y, float w, float h);

// The bounds of the path's points under `m`, or none when a point is not
// finite there.
std::optional<Rect> transformed_bounds(const RasterPath& path, const Transform& m);

// Emits the path into `cr` in device space: points mapped by `m`, then held
// inside Cairo's fixed-point range so a huge shape never wraps onto the
// canvas. The context's matrix must be the identity.
void emit_device_path(cairo_t* cr, const RasterPath& path, const Transform& m);

// Emits the path in user space for a context whose matrix is `m`, with each
// point held inside the same device range (mapped back through `inverse`).
void emit_user_path(cairo_t* cr, const RasterPath& path, const Transform& m, const Transform& inverse);

void set_cairo_matrix(cairo_t* cr, const Transform& m);
cairo_matrix_t to_cairo_matrix(const Transform& m);

}  // namespace vmq::raster

// Pie and doughnut slices as closed polygons of chords, 48 per full turn.
#pragma once

#include "drawingml/geometry/path_command.h"

namespace vmq::render::chart {

// A pie sector (r_in not above 0) or a ring sector from `start` to `end`
// (radians, clockwise on the slide); empty when an angle is not finite.
drawingml::PathCommands wedge_polygon(double cx, double cy, double r, double r_in, double start, double end);

}  // namespace vmq::render::chart

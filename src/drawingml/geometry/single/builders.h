// The single-outline preset builders, grouped by family (one .cc each). All
// return unit coordinates; "box" builders work in the working box of
// toolkit/box_scale.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/geometry/toolkit/box_scale.h"

namespace vmq::drawingml::preset {

// basic_presets.cc
PathCommands rect_path();
PathCommands line_path();
PathCommands ellipse_path();
PathCommands diamond_path();
PathCommands right_triangle_path();
PathCommands slanted_quad_path();
PathCommands regular_polygon_path(unsigned corners);
PathCommands round_rect_path(double aspect, double radius);
PathCommands triangle_path(const PresetAdjusts& adjusts);
PathCommands hexagon_path(const PresetAdjusts& adjusts, double aspect);
PathCommands octagon_path(const PresetAdjusts& adjusts, double aspect);
PathCommands trapezoid_path(const PresetAdjusts& adjusts, double aspect);
PathCommands parallelogram_path(const PresetAdjusts& adjusts, double aspect);
PathCommands chevron_path(const PresetAdjusts& adjusts, double aspect, bool notched);
PathCommands plus_path(const PresetAdjusts& adjusts, double aspect);
PathCommands corner_path(BoxScale box, const PresetAdjusts& adjusts);

// stars.cc
struct StarGeometry {
  unsigned points = 0;
  double default_adj = 0;
  double hf = 1;
  double vf = 1;
};
// "star" + count (digits, one leading "+" allowed); a supported count only.
std::optional<StarGeometry> parse_star_name(std::string_view name);
PathCommands star_path(const StarGeometry& star, const PresetAdjusts& adjusts);

// arrow_presets.cc
enum class ArrowDirection { Right, Left, Up, Down };
PathCommands block_arrow_path(ArrowDirection direction, const PresetAdjusts& adjusts,
                              double aspect);
PathCommands up_down_arrow_path();
PathCommands left_right_arrow_path();
PathCommands bent_arrow_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands bent_connector_path(unsigned count, const PresetAdjusts& adjusts);
PathCommands curved_connector_path(unsigned count);

// curved_presets.cc
PathCommands donut_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands no_smoking_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands folded_corner_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands math_multiply_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands ribbon_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands ellipse_ribbon_path(BoxScale box, const PresetAdjusts& adjusts);

// callout_presets.cc
PathCommands wedge_ellipse_callout_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands wedge_round_rect_callout_path(BoxScale box, const PresetAdjusts& adjusts);
PathCommands cloud_callout_path(BoxScale box, const PresetAdjusts& adjusts);

}  // namespace vmq::drawingml::preset

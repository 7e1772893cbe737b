// The multi-path preset dispatcher: name lookup, then the preset's sub-paths,
// then neighbours painted alike merged into one.
#include <algorithm>
#include <cmath>

#include "drawingml/geometry/multi/multi_builders.h"
#include "drawingml/geometry/toolkit/box_scale.h"

namespace vmq::drawingml {
namespace preset {

GuideBox guide_box(double aspect) {
  BoxScale box = box_scale(aspect);
  GuideBox g;
  g.w = 100000 * box.w;
  g.h = 100000 * box.h;
  return g;
}

double read_document_guide(const PresetAdjusts& adjusts, std::string_view name, double fallback) {
  std::optional<double> stored = adjust_value(adjusts, name);
  if (!stored || !std::isfinite(*stored)) return fallback;
  return std::min(std::max(*stored, -1e12), 1e12) * 100000;
}

double pin(double lo, double v, double hi) { return std::min(hi, std::max(v, lo)); }

double angle_radians(double angle) { return angle * 3.141592653589793 / 10800000; }

PresetSubPath sub_path(PathCommands commands, bool stroke, PathFillMode fill) {
  return PresetSubPath{std::move(commands), stroke, fill};
}

namespace {

std::vector<PresetSubPath> merge_equal_sub_paths(std::vector<PresetSubPath> built) {
  std::vector<PresetSubPath> merged;
  for (PresetSubPath& path : built) {
    if (!merged.empty() && merged.back().stroke == path.stroke &&
        merged.back().fill_mode == path.fill_mode) {
      PathCommands& into = merged.back().commands;
      into.insert(into.end(), path.commands.begin(), path.commands.end());
    } else {
      merged.push_back(std::move(path));
    }
  }
  return merged;
}

using MultiBuilder = std::vector<PresetSubPath> (*)(const GuideBox&, const PresetAdjusts&);

std::vector<PresetSubPath> left_brace(const GuideBox& box, const PresetAdjusts& adjusts) {
  return brace_sub_paths(box, adjusts, true);
}
std::vector<PresetSubPath> right_brace(const GuideBox& box, const PresetAdjusts& adjusts) {
  return brace_sub_paths(box, adjusts, false);
}

struct MultiPreset {
  std::string_view name;
  MultiBuilder build;
};

constexpr MultiPreset kMultiPresets[] = {
    {"arc", arc_sub_paths},
    {"cube", cube_sub_paths},
    {"foldedCorner", folded_corner_sub_paths},
    {"leftBrace", left_brace},
    {"rightBrace", right_brace},
    {"ribbon2", ribbon2_sub_paths},
    {"swooshArrow", swoosh_arrow_sub_paths},
    {"wedgeRectCallout", wedge_rect_callout_sub_paths},
    {"cloudCallout", cloud_callout_sub_paths},
    {"circularArrow", circular_arrow_sub_paths},
};

}  // namespace
}  // namespace preset

std::optional<std::vector<PresetSubPath>> preset_shape_paths_more(std::string_view name,
                                                                  const PresetAdjusts& adjusts,
                                                                  double aspect) {
  for (const preset::MultiPreset& entry : preset::kMultiPresets) {
    if (entry.name == name) {
      return preset::merge_equal_sub_paths(entry.build(preset::guide_box(aspect), adjusts));
    }
  }
  return std::nullopt;
}

}  // namespace vmq::drawingml

// Preset shape geometry: a DrawingML preset name plus adjust values and the
// box's aspect ratio (width / height) become outlines in unit coordinates of
// the shape's box (x right, y down, 0..1). Unknown names give no outline; the
// callers choose their fallback. Every result holds finite numbers only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawingml/geometry/path_command.h"

namespace vmq::drawingml {

// Guide name ("adj", "adj1".."adj5", "vf") to the document's value / 100000.
using PresetAdjusts = std::map<std::string, double, std::less<>>;

// How a sub-path of a multi-path preset is painted.
enum class PathFillMode { Normal, NoFill, DarkenLess, LightenLess };

struct PresetSubPath {
  PathCommands commands;
  bool stroke = true;
  PathFillMode fill_mode = PathFillMode::Normal;

  bool operator==(const PresetSubPath&) const = default;
};

// One outline for the preset, or nothing when it cannot be drawn as one.
std::optional<PathCommands> preset_shape_paths(std::string_view name, const PresetAdjusts& adjusts,
                                               double aspect);

// The presets painted as several sub-paths (arc, cube, braces, ...), or nothing
// for any other name.
std::optional<std::vector<PresetSubPath>> preset_shape_paths_more(std::string_view name,
                                                                  const PresetAdjusts& adjusts,
                                                                  double aspect);

// The adjust values a preset has when the document gives none (empty map for
// presets without adjusts and for unknown names).
PresetAdjusts preset_default_adjusts(std::string_view name);

}  // namespace vmq::drawingml

// The clip rectangle a path stands for, when it is an axis-aligned rectangle.
#pragma once

#include <optional>

#include "drawingml/geometry/path_command.h"
#include "metafile/metafile.h"

namespace vmq::metafile {

// Moves and lines give corners (a repeat of the previous point counts once),
// closes are skipped and any curve disqualifies the path. Four corners, or
// five with the last on the first, that alternate horizontal and vertical
// sides make a rectangle.
std::optional<ClipRect> path_clip_rect(const drawingml::PathCommands& path);

}  // namespace vmq::metafile

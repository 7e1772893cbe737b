/*
 * Collects the corners of a path in one pass, then tests the four sides. Coordinates are compared
 * exactly, so corners that differ by a rounding error give no rectangle.
 */
#include "metafile/player/path_clip_rect.h"

#include <algorithm>
#include <vector>

namespace vmq::metafile {

namespace {

struct Corner {
  double x, y;
  bool operator==(const Corner&) const = default;
};

}  // namespace

std::optional<ClipRect> path_clip_rect(const drawingml::PathCommands& path) {
  using drawingml::GeometryPathCommand;
  std::vector<Corner> corners;
  for (const GeometryPathCommand& command : path) {
    Corner corner;
    if (const auto* move = std::get_if<GeometryPathCommand::Move>(&command.value)) {
      corner = {move->x, move->y};
    } else if (const auto* line = std::get_if<GeometryPathCommand::Line>(&command.value)) {
      corner = {line->x, line->y};
    } else if (std::holds_alternative<GeometryPathCommand::Close>(command.value)) {
      continue;
    } else {
      return std::nullopt;
    }
    if (!corners.empty() && corners.back() == corner) continue;
    // A sixth corner rules the path out, so a long path ends the scan early.
    if (corners.size() == 5) return std::nullopt;
    corners.push_back(corner);
  }
  if (corners.size() == 5 && corners[4] == corners[0]) corners.pop_back();
  if (corners.size() != 4) return std::nullopt;
  const Corner& p0 = corners[0];
  const Corner& p1 = corners[1];
  const Corner& p2 = corners[2];
  const Corner& p3 = corners[3];
  // The two tests cover a first side that runs across or down, in either direction of turn.
  const bool across_first = p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
  const bool down_first = p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
  if (!across_first && !down_first) return std::nullopt;
  // p0 and p2 are opposite corners in both cases; min and max keep x0 <= x1 and y0 <= y1 wherever
  // the path began.
  return ClipRect{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::max(p0.x, p2.x), std::max(p0.y, p2.y)};
}

}  // namespace vmq::metafile

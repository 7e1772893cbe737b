/*
 * Turns drawing calls in logical coordinates into styled paths in frame units. Each path call
 * passes count_command, and those with points also pass map_point, before the command joins
 * current_path; emit_path then moves that path, with the clip and fill rule in force, into output.
 * Once aborted is set, no further command is accepted and finish gives nothing. A pending figure
 * is stroked with the pen current at the flush, so the flush has to come before a change of pen.
 */
#include "metafile/player/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace vmq::metafile {

using drawingml::GeometryPathCommand;

WorldTransform multiply_xform(const WorldTransform& a, const WorldTransform& b) {
  // The offset of a goes through b's matrix before b's own is added: with a.dx = 10, b.m11 = 2 and
  // b.dx = 3, x = 0 maps to 10 and then to 23, which is the combined dx.
  return WorldTransform{
      a.m11 * b.m11 + a.m12 * b.m21,        a.m11 * b.m12 + a.m12 * b.m22,
      a.m21 * b.m11 + a.m22 * b.m21,        a.m21 * b.m12 + a.m22 * b.m22,
      a.dx * b.m11 + a.dy * b.m21 + b.dx,   a.dx * b.m12 + a.dy * b.m22 + b.dy,
  };
}

std::string color_text(uint32_t colorref) {
  // Seven characters and the terminator; the masks keep each channel to two digits. 0x00FF8000
  // gives "#0080ff".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
  return text;
}

MetafilePlayer::MetafilePlayer(const MetafileFrame& frame, size_t object_slots)
    : objects(std::min(object_slots, kMaxObjectSlots)), frame(frame) {}

bool MetafilePlayer::count_command() {
  if (aborted) return false;
  // Command number 400000 is still accepted; the next one aborts.
  if (++command_count > kMaxPathCommands) {
    aborted = true;
    return false;
  }
  return true;
}

// Applies the world transform, then window to viewport, then the frame. With an identity world,
// window origin 100 and extent 400, viewport origin 0 and extent 200, and a frame of x = 0, w =
// 200, x = 300 becomes 0.5 * 200 = 100 and then 0.5.
bool MetafilePlayer::map_point(LogicalPoint p, double& x, double& y) {
  const WorldTransform& m = state.world;
  const double wx = p.x * m.m11 + p.y * m.m21 + m.dx;
  const double wy = p.x * m.m12 + p.y * m.m22 + m.dy;
  double sx = 1, sy = 1;
  if (state.scaling) {
    // A zero window extent gives an infinity or NaN here, which the range check below turns into
    // an abort.
    sx = state.viewport_extent.x / state.window_extent.x;
    sy = state.viewport_extent.y / state.window_extent.y;
  }
  const double dx = state.viewport_origin.x + sx * (wx - state.window_origin.x);
  const double dy = state.viewport_origin.y + sy * (wy - state.window_origin.y);
  x = (dx - frame.x) / frame.w;
  y = (dy - frame.y) / frame.h;
  // Chained transforms and huge extents would otherwise carry infinities and
  // NaNs into the drawing; such a picture is better left to the image route.
  if (!(std::fabs(x) <= kMaxFrameCoordinate) || !(std::fabs(y) <= kMaxFrameCoordinate)) {
    // The negated <= also brings NaN here, since a comparison with NaN is false.
    aborted = true;
    return false;
  }
  return true;
}

bool MetafilePlayer::needs_implicit_move() const {
  return current_path.empty() || std::holds_alternative<GeometryPathCommand::Close>(current_path.back().value);
}

void MetafilePlayer::path_move_to(LogicalPoint p) {
  double x, y;
  if (!count_command() || !map_point(p, x, y)) return;
  position = figure_start = p;
  current_path.push_back({GeometryPathCommand::Move{x, y}});
}

void MetafilePlayer::path_line_to(LogicalPoint p) {
  // The implicit move also resets figure_start, so a later close_figure returns to this point.
  if (needs_implicit_move()) path_move_to(position);
  double x, y;
  if (!count_command() || !map_point(p, x, y)) return;
  current_path.push_back({GeometryPathCommand::Line{x, y}});
  position = p;
}

void MetafilePlayer::path_cubic_to(LogicalPoint c1, LogicalPoint c2, LogicalPoint end) {
  if (needs_implicit_move()) path_move_to(position);
  double x1, y1, x2, y2, x, y;
  if (!count_command() || !map_point(c1, x1, y1) || !map_point(c2, x2, y2) || !map_point(end, x, y)) return;
  current_path.push_back({GeometryPathCommand::Cubic{x1, y1, x2, y2, x, y}});
  position = end;
}

void MetafilePlayer::close_figure() {
  append_close();
  // The next line then starts a new figure here, through the implicit move.
  position = figure_start;
}

void MetafilePlayer::append_close() {
  if (!count_command()) return;
  current_path.push_back({GeometryPathCommand::Close{}});
}

void MetafilePlayer::flush_open_figure() {
  // Inside a bracket the commands belong to the path being built and must stay.
  if (in_bracket) return;
  if (figure_pending) {
    emit_path(std::nullopt, pen_stroke());
  } else {
    // Without a pending mark, what is left (a lone move, say) must not become the start of the
    // next shape.
    current_path.clear();
  }
}

void MetafilePlayer::emit_path(std::optional<std::string> fill, std::optional<MetafileStroke> stroke) {
  figure_pending = false;
  // Taken out before the early return, so an undrawn path is dropped instead of leaking into the
  // next one.
  drawingml::PathCommands path = std::exchange(current_path, {});
  if (path.empty() || (!fill && !stroke)) return;
  if (output.size() >= kMaxMetafilePaths) {
    aborted = true;
    return;
  }
  output.push_back(MetafilePath{state.clip, std::move(path), std::move(fill), std::move(stroke), state.even_odd});
}

void MetafilePlayer::finish_shape(std::optional<std::string> fill, std::optional<MetafileStroke> stroke) {
  if (in_bracket) return;
  emit_path(std::move(fill), std::move(stroke));
}

std::optional<std::string> MetafilePlayer::brush_fill() const {
  if (!state.brush.solid) return std::nullopt;
  return color_text(state.brush.color);
}

std::optional<MetafileStroke> MetafilePlayer::pen_stroke() {
  if (!state.pen.visible) return std::nullopt;
  // The pen width scales as a horizontal unit length does. Width 3 under m11 = 0, m12 = 2 with k =
  // 0.5 and a frame 100 wide gives 2 * 1.5 / 100 = 0.03.
  const double h = std::hypot(state.world.m11, state.world.m12);
  const double k = state.scaling ? std::fabs(state.viewport_extent.x / state.window_extent.x) : 1.0;
  const double width = std::fabs(h * (state.pen.width * k) / frame.w);
  if (!(width <= kMaxFrameCoordinate)) {
    aborted = true;
    return std::nullopt;
  }
  return MetafileStroke{color_text(state.pen.color), width};
}

void MetafilePlayer::add_rectangle(double left, double top, double right, double bottom) {
  path_move_to({left, top});
  path_line_to({right, top});
  path_line_to({right, bottom});
  path_line_to({left, bottom});
  append_close();
}

void MetafilePlayer::add_ellipse(double left, double top, double right, double bottom) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  path_move_to({cx + rx, cy});
  // A polygon of 64 sides: the move is corner 0 and the close draws the last side, so one ellipse
  // costs 65 commands of the limit.
  for (int i = 1; i < 64; ++i) {
    const double a = i * 2 * std::numbers::pi / 64;
    path_line_to({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  append_close();
}

bool MetafilePlayer::save_device_state() {
  if (saved.size() >= kMaxSavedStates) return false;
  saved.push_back(state);
  return true;
}

bool MetafilePlayer::restore_device_state(int32_t n) {
  // Must precede the restore, or the open figure would be stroked with the restored pen.
  flush_open_figure();
  const int64_t count = static_cast<int64_t>(saved.size());
  const int64_t wanted = int64_t{n};
  int64_t index;
  // Positive n counts from the oldest state, negative n back from the newest. With three saved, 2
  // gives index 1 and -1 gives index 2, while 0, 4 and -4 are refused.
  if (wanted > 0) {
    index = wanted - 1;
  } else if (wanted < 0) {
    index = count + wanted;
  } else {
    return false;
  }
  if (index < 0 || index >= count) return false;
  state = saved[static_cast<size_t>(index)];
  // Drops the restored state and all newer ones, so each can be restored only once.
  saved.resize(static_cast<size_t>(index));
  return true;
}

void MetafilePlayer::store_object_at(uint64_t index, const MetafileObject& object) {
  if (index >= kMaxObjectSlots) return;
  if (index >= objects.size()) objects.resize(static_cast<size_t>(index) + 1);
  objects[static_cast<size_t>(index)] = object;
}

void MetafilePlayer::delete_slot(uint64_t index) {
  if (index >= objects.size()) return;
  objects[static_cast<size_t>(index)] = MetafileObject{};
  // Keeps first_empty_ from passing over the slot just freed.
  first_empty_ = std::min(first_empty_, static_cast<size_t>(index));
}

void MetafilePlayer::add_object(const MetafileObject& object) {
  // Every slot below first_empty_ is taken, so a long run of creations
  // scans the table once rather than once per record.
  while (first_empty_ < objects.size() && objects[first_empty_].kind != MetafileObject::Kind::kEmpty) ++first_empty_;
  if (first_empty_ < objects.size()) {
    objects[first_empty_++] = object;
  } else if (objects.size() < kMaxObjectSlots) {
    objects.push_back(object);
    first_empty_ = objects.size();
  }
}

void MetafilePlayer::select_slot(uint64_t index) {
  if (index >= objects.size()) return;
  // The state keeps its own copy, so deleting the slot later leaves the selected pen or brush in
  // force.
  const MetafileObject& object = objects[static_cast<size_t>(index)];
  if (object.kind == MetafileObject::Kind::kPen) state.pen = object.pen;
  if (object.kind == MetafileObject::Kind::kBrush) state.brush = object.brush;
}

std::optional<std::vector<MetafilePath>> MetafilePlayer::finish() {
  // The flush can add the last path or set aborted, so both tests must come after it.
  flush_open_figure();
  if (aborted || output.empty()) return std::nullopt;
  return std::move(output);
}

}  // namespace vmq::metafile

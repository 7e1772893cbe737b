// MetafilePlayer: the playback state of one metafile conversion and the
// drawing operations that the EMF and WMF record players share. Points given
// to the operations are logical coordinates; the player maps them through the
// world transform, the window-to-viewport mapping and the frame into frame
// units as it appends them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/geometry/path_command.h"
#include "metafile/bytes/byte_view.h"
#include "metafile/metafile.h"
#include "metafile/player/device_state.h"

namespace vmq::metafile {

inline constexpr size_t kMaxSavedStates = 1024;
inline constexpr size_t kMaxObjectSlots = 4096;
inline constexpr uint64_t kMaxPathCommands = 400000;
inline constexpr uint64_t kMaxRecords = 200000;
// Mapped coordinates and stroke widths beyond this (frame units) abort.
inline constexpr double kMaxFrameCoordinate = 1e12;
// The smallest frame extent a metafile may have on either axis (2^-52).
inline constexpr double kMinFrameExtent = 2.220446049250313e-16;

// "#rrggbb" of a COLORREF (red in the low byte; the top byte is ignored).
std::string color_text(uint32_t colorref);

class MetafilePlayer {
 public:
  MetafilePlayer(const MetafileFrame& frame, size_t object_slots);

  DeviceState state;
  std::vector<DeviceState> saved;  // oldest first
  std::vector<MetafileObject> objects;
  drawingml::PathCommands current_path;  // frame units
  drawingml::PathCommands last_path;     // closed by an end-path record
  std::vector<MetafilePath> output;
  MetafileFrame frame;
  LogicalPoint figure_start;
  LogicalPoint position;
  uint64_t command_count = 0;
  bool in_bracket = false;
  bool figure_pending = false;
  bool aborted = false;  // one way: the conversion then gives nothing

  void path_move_to(LogicalPoint p);
  // A line from the current position; moves there first when the path is
  // empty or its last figure is closed.
  void path_line_to(LogicalPoint p);
  void path_cubic_to(LogicalPoint c1, LogicalPoint c2, LogicalPoint end);
  void close_figure();  // back to the figure start
  void append_close();  // position untouched (after polygons and shapes)

  // A continuing record (line-to, polyline-to, Bezier-to) drew: outside a
  // path bracket the figure now waits for a flush.
  void mark_figure_pending() { figure_pending = !in_bracket; }
  // Strokes a pending figure with the current pen, or drops a stray path.
  void flush_open_figure();
  // Moves the current path into the output (when there is something to draw).
  void emit_path(std::optional<std::string> fill, std::optional<MetafileStroke> stroke);
  // emit_path outside a path bracket; inside one the commands stay in the path.
  void finish_shape(std::optional<std::string> fill, std::optional<MetafileStroke> stroke);

  std::optional<std::string> brush_fill() const;
  std::optional<MetafileStroke> pen_stroke();

  void add_rectangle(double left, double top, double right, double bottom);
  void add_ellipse(double left, double top, double right, double bottom);

  // False refuses the record.
  bool save_device_state();
  bool restore_device_state(int32_t n);

  // EMF: an object at a given index, growing the table up to 4,096 slots;
  // beyond that it is dropped.
  void store_object_at(uint64_t index, const MetafileObject& object);
  // WMF: an object in the lowest empty slot, else a new one while the table
  // has room; dropped when it is full.
  void add_object(const MetafileObject& object);
  // The slot becomes empty (indices beyond the table are ignored).
  void delete_slot(uint64_t index);
  // A pen or brush slot becomes current (copied); anything else is ignored.
  void select_slot(uint64_t index);

  // The end of playback: the paths, or nothing after an abort or when none.
  std::optional<std::vector<MetafilePath>> finish();

 private:
  // The point in frame units; false (and aborted) when it is not finite or
  // lies beyond kMaxFrameCoordinate.
  bool map_point(LogicalPoint p, double& x, double& y);
  // Counts one command against the limit; false (and aborted) past it.
  bool count_command();
  bool needs_implicit_move() const;

  size_t first_empty_ = 0;  // no empty slot lies below it
};

}  // namespace vmq::metafile

/*
 * Turns one EMF record at a time into changes of the player's device state, object table or
 * current path. The dispatcher at the end picks a player by record type, and each checks the
 * record's size before reading its fixed fields. Line records leave a figure pending so that the
 * next one can extend it; shapes, object selection and path operations flush that figure first.
 * Between begin-path and end-path figures gather in the current path, which end-path moves to the
 * last path for a single later fill, stroke or clip.
 */
#include "metafile/emf/emf_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "metafile/emf/emf_types.h"
#include "metafile/player/path_clip_rect.h"

namespace vmq::metafile {

namespace {

// The two "To" kinds continue from the current point and leave the figure open; the other three
// start a new figure with their first point.
enum class PolyKind { kBezier, kPolygon, kPolyline, kBezierTo, kPolylineTo };

LogicalPoint point_at(const ByteView& record, uint64_t offset) {
  return {static_cast<double>(record.i32(offset)), static_cast<double>(record.i32(offset + 4))};
}

// The point count is at byte 24 and the points start at 28, as pairs of 16-bit values when
// short_points is set and of 32-bit values otherwise.
bool play_poly(MetafilePlayer& player, const ByteView& record, PolyKind kind, bool short_points) {
  if (record.size() < 28) return false;
  std::vector<LogicalPoint> points;
  if (!record.points(28, record.u32(24), short_points, points)) return false;
  switch (kind) {
    case PolyKind::kBezierTo:
      // Each curve takes two control points and an end point. One or two points left over are
      // ignored, so 7 points give two curves.
      for (size_t i = 0; i + 3 <= points.size(); i += 3) player.path_cubic_to(points[i], points[i + 1], points[i + 2]);
      player.mark_figure_pending();
      return true;
    case PolyKind::kPolylineTo:
      for (const LogicalPoint& p : points) player.path_line_to(p);
      player.mark_figure_pending();
      return true;
    default:
      break;
  }
  // The remaining kinds need a first point to move to. The "To" kinds have returned by now and
  // accept an empty array.
  if (points.empty()) return false;
  player.flush_open_figure();
  player.path_move_to(points[0]);
  if (kind == PolyKind::kBezier) {
    // The first point is the start, so 7 points give one move and two curves.
    for (size_t i = 1; i + 3 <= points.size(); i += 3) player.path_cubic_to(points[i], points[i + 1], points[i + 2]);
    player.finish_shape(std::nullopt, player.pen_stroke());
    return true;
  }
  for (size_t i = 1; i < points.size(); ++i) player.path_line_to(points[i]);
  if (kind == PolyKind::kPolygon) {
    player.append_close();
    player.finish_shape(player.brush_fill(), player.pen_stroke());
  } else {
    // An open polyline is stroked only, without the brush.
    player.finish_shape(std::nullopt, player.pen_stroke());
  }
  return true;
}

// Several figures in one path: polygon count, point total, the counts, then
// all points.
bool play_poly_poly(MetafilePlayer& player, const ByteView& record, bool polygons, bool short_points) {
  if (record.size() < 32) return false;
  const uint64_t figures = record.u32(24);
  const uint64_t total = record.u32(28);
  // Both counts are bounded before the reserve below, which keeps the allocation small whatever
  // the record claims.
  if (figures > kMaxPointsPerArray || total > kMaxPointsPerArray) return false;
  if (!record.holds(32, figures * 4)) return false;
  std::vector<uint64_t> counts;
  counts.reserve(static_cast<size_t>(figures));
  uint64_t sum = 0;
  for (uint64_t i = 0; i < figures; ++i) {
    counts.push_back(record.u32(32 + 4 * i));
    sum += counts.back();  // at most 65,536 counts below 2^32 each: no overflow in 64 bits
  }
  // The loop below indexes the points by these counts, so they must add up exactly: counts 3 and 4
  // need a total of 7, and the second figure starts at index 3.
  if (sum != total) return false;
  std::vector<LogicalPoint> points;
  if (!record.points(32 + 4 * figures, total, short_points, points)) return false;
  player.flush_open_figure();
  size_t next = 0;
  for (uint64_t count : counts) {
    // An empty figure has no first point; at the end of the list points[next] would lie past the
    // array.
    if (count == 0) continue;
    player.path_move_to(points[next]);
    for (uint64_t i = 1; i < count; ++i) player.path_line_to(points[next + i]);
    next += static_cast<size_t>(count);
    if (polygons) player.append_close();
  }
  if (polygons) {
    // All figures are painted together, so the fill rule sees them as one shape and an inner
    // polygon can cut a hole.
    player.finish_shape(player.brush_fill(), player.pen_stroke());
  } else {
    player.finish_shape(std::nullopt, player.pen_stroke());
  }
  return true;
}

// Window and viewport origins and extents; scaling follows them.
bool play_mapping(MetafilePlayer& player, const ByteView& record, uint32_t type) {
  if (record.size() < 16) return false;
  const LogicalPoint value = point_at(record, 8);
  DeviceState& state = player.state;
  switch (type) {
    case kEmrSetWindowExtEx:
      // The window extent divides when coordinates are scaled, so zero is refused and the previous
      // extent stays in force.
      if (value.x == 0 || value.y == 0) return false;
      state.window_extent = value;
      state.window_extent_set = true;
      break;
    case kEmrSetWindowOrgEx:
      state.window_origin = value;
      break;
    case kEmrSetViewportExtEx:
      if (value.x == 0 || value.y == 0) return false;
      state.viewport_extent = value;
      state.viewport_extent_set = true;
      break;
    default:
      state.viewport_origin = value;
      break;
  }
  // Worked out again after every mapping record, so the two extents may arrive in either order.
  // Setting only one of them leaves scaling off.
  state.scaling = state.map_mode == kMapModeAnisotropic && state.window_extent_set && state.viewport_extent_set &&
                  state.window_extent.x != 0 && state.window_extent.y != 0;
  return true;
}

// Reads six floats from byte 8; the caller must have checked for 32 bytes. On failure out is left
// untouched, so a bad record never changes the transform halfway.
bool read_xform(const ByteView& record, WorldTransform& out) {
  double v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = record.f32(8 + 4 * i);
    if (!std::isfinite(v[i])) return false;
  }
  out = WorldTransform{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

void select_stock_object(MetafilePlayer& player, uint32_t stock) {
  // Indexed by stock number: white, three greys and black for 0 to 4. Entry 5 is the hollow brush,
  // whose colour is not used for painting.
  static constexpr uint32_t kBrushColors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0, 0};
  DeviceState& state = player.state;
  if (stock <= 5) {
    state.brush = Brush{kBrushColors[stock], stock != 5};
  } else if (stock <= 8) {
    // Stock pens have width 0: 6 is white, 7 black, and 8 draws nothing.
    state.pen = Pen{0, stock == 6 ? 0xFFFFFFu : 0u, stock != 8};
  }
  // Stock fonts, palettes and the rest are never drawn with.
}

bool play_select_object(MetafilePlayer& player, const ByteView& record) {
  if (record.size() < 12) return false;
  const uint32_t index = record.u32(8);
  // Must happen before the selection changes, so that a pending figure is finished with the pen
  // and brush it was built under.
  player.flush_open_figure();
  // The high bit marks a stock object: 0x80000005 selects the hollow brush, while 5 alone selects
  // slot 5 of the table.
  if (index & 0x80000000u) {
    select_stock_object(player, index & 0x7FFFFFFFu);
  } else {
    player.select_slot(index);
  }
  return true;
}

// Only the low four bits name the line style: 0 is solid and 5 is no line. Dashes are refused; the
// cap, join and type bits above are ignored, so 0x10000 counts as solid.
bool pen_style_supported(uint32_t style) { return (style & 0xF) == 0 || (style & 0xF) == 5; }

// The extended record has four more fields before the style, which moves style, width and colour
// from 12, 16 and 24 to 28, 32 and 40. The pen is only stored here; a select record puts it to
// use.
bool play_create_pen(MetafilePlayer& player, const ByteView& record, bool extended) {
  if (record.size() < (extended ? 44u : 28u)) return false;
  const uint32_t style = record.u32(extended ? 28 : 12);
  if (!pen_style_supported(style)) return false;
  MetafileObject pen{MetafileObject::Kind::kPen, {}, {}};
  pen.pen.width = extended ? static_cast<double>(record.u32(32)) : static_cast<double>(record.i32(16));
  pen.pen.color = record.u32(extended ? 40 : 24);
  pen.pen.visible = (style & 0xF) != 5;
  player.store_object_at(record.u32(8), pen);
  return true;
}

bool play_create_brush(MetafilePlayer& player, const ByteView& record) {
  if (record.size() < 20) return false;
  const uint32_t style = record.u32(12);
  // Style 0 is solid and 1 is hollow. Hatches and patterns have no flat colour and are refused.
  if (style != 0 && style != 1) return false;
  MetafileObject brush{MetafileObject::Kind::kBrush, {}, {}};
  brush.brush = Brush{record.u32(16), style != 1};
  player.store_object_at(record.u32(8), brush);
  return true;
}

// The arc of a pie: from the start ray to the end ray of the box's ellipse
// in the current arc direction, a full turn when the rays coincide.
void add_arc(MetafilePlayer& player, double left, double top, double right, double bottom, LogicalPoint start,
             LogicalPoint end) {
  // Half sizes keep their sign, so a box given from right to left still maps its points
  // consistently. A zero one would divide by zero below.
  const double rx = (right - left) * 0.5, ry = (bottom - top) * 0.5;
  if (rx == 0 || ry == 0) return;
  const double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
  // Dividing by the radii maps the ellipse to a unit circle. In the box 0,0 to 200,100, a ray
  // through (200,50) gives angle 0 and one through (100,0) gives minus a quarter turn.
  const double a0 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
  const double a1 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
  constexpr double kTurn = 2 * std::numbers::pi;
  double sweep = a1 - a0;
  // Brings the sweep to the sign of the arc direction. Equal rays start at 0, and either loop
  // turns that into one full turn.
  if (player.state.arc_clockwise) {
    while (sweep <= 0) sweep += kTurn;
  } else {
    while (sweep >= 0) sweep -= kTurn;
  }
  // A full turn takes 64 segments and a quarter turn 16. The minimum of 2 keeps a very thin slice
  // from collapsing to one line.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kTurn * 64)), 2, 64);
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + i * sweep / steps;
    const LogicalPoint p{cx + rx * std::cos(a), cy + ry * std::sin(a)};
    // A pie has already put its centre in the path, so its arc begins with a line from there
    // instead of a new figure.
    if (i == 0 && player.current_path.empty()) {
      player.path_move_to(p);
    } else {
      player.path_line_to(p);
    }
  }
}

bool play_box(MetafilePlayer& player, const ByteView& record, uint32_t type) {
  // A pie carries two more points after its box, the start ray at byte 24 and the end ray at 32.
  if (record.size() < (type == kEmrPie ? 40u : 24u)) return false;
  const double left = record.i32(8), top = record.i32(12), right = record.i32(16), bottom = record.i32(20);
  player.flush_open_figure();
  if (type == kEmrEllipse) {
    player.add_ellipse(left, top, right, bottom);
  } else if (type == kEmrRectangle) {
    player.add_rectangle(left, top, right, bottom);
  } else {
    // The path goes from the centre to the arc and closes back to the centre, which adds both
    // straight sides of the slice.
    player.path_move_to({(left + right) * 0.5, (top + bottom) * 0.5});
    add_arc(player, left, top, right, bottom, point_at(record, 24), point_at(record, 32));
    player.append_close();
  }
  player.finish_shape(player.brush_fill(), player.pen_stroke());
  return true;
}

// The path closed by end-path becomes the current path again, for a fill,
// stroke or clip record.
void take_last_path(MetafilePlayer& player) {
  // Flushing comes first because the next line replaces the current path, and a pending figure in
  // it would be lost. The exchange empties the last path, so each bracket can be used once.
  player.flush_open_figure();
  player.current_path = std::exchange(player.last_path, {});
}

bool play_select_clip_path(MetafilePlayer& player, const ByteView& record) {
  if (record.size() < 12 || record.u32(8) != kRgnCopy) return false;
  player.flush_open_figure();
  // The last path is used up even when it gives no clip rectangle and the record is refused.
  const std::optional<ClipRect> clip = path_clip_rect(std::exchange(player.last_path, {}));
  if (!clip) return false;
  player.state.clip = clip;
  return true;
}

// A setting record with one u32 mode at offset 8.
bool mode_of(const ByteView& record, uint32_t& mode) {
  if (record.size() < 12) return false;
  mode = record.u32(8);
  return true;
}

}  // namespace

bool play_emf_records(MetafilePlayer& player, const ByteView& record, uint32_t type) {
  uint32_t mode = 0;
  switch (type) {
    // These settings are accepted without effect, as no player here reads them.
    case kEmrHeader:
    case 13:  // EMR_SETBRUSHORGEX
    case 16:  // EMR_SETMAPPERFLAGS
    case 18:  // EMR_SETBKMODE
    case 21:  // EMR_SETSTRETCHBLTMODE
    case 22:  // EMR_SETTEXTALIGN
    case 24:  // EMR_SETTEXTCOLOR
    case 25:  // EMR_SETBKCOLOR
    case 28:  // EMR_SETMETARGN
    case 58:  // EMR_SETMITERLIMIT
    case 69:  // reserved
    case 70:  // EMR_COMMENT
    case 98:  // EMR_SETICMMODE
      return true;

    case kEmrPolyBezier: return play_poly(player, record, PolyKind::kBezier, false);
    case kEmrPolygon: return play_poly(player, record, PolyKind::kPolygon, false);
    case kEmrPolyline: return play_poly(player, record, PolyKind::kPolyline, false);
    case kEmrPolyBezierTo: return play_poly(player, record, PolyKind::kBezierTo, false);
    case kEmrPolylineTo: return play_poly(player, record, PolyKind::kPolylineTo, false);
    case kEmrPolyBezier16: return play_poly(player, record, PolyKind::kBezier, true);
    case kEmrPolygon16: return play_poly(player, record, PolyKind::kPolygon, true);
    case kEmrPolyline16: return play_poly(player, record, PolyKind::kPolyline, true);
    case kEmrPolyBezierTo16: return play_poly(player, record, PolyKind::kBezierTo, true);
    case kEmrPolylineTo16: return play_poly(player, record, PolyKind::kPolylineTo, true);
    // The first flag closes and fills the figures, the second selects 16-bit points.
    case kEmrPolyPolyline: return play_poly_poly(player, record, false, false);
    case kEmrPolyPolygon: return play_poly_poly(player, record, true, false);
    case kEmrPolyPolyline16: return play_poly_poly(player, record, false, true);
    case kEmrPolyPolygon16: return play_poly_poly(player, record, true, true);

    case kEmrSetWindowExtEx:
    case kEmrSetWindowOrgEx:
    case kEmrSetViewportExtEx:
    case kEmrSetViewportOrgEx:
      return play_mapping(player, record, type);

    case kEmrSetMapMode: {
      if (!mode_of(record, mode) || (mode != kMapModeText && mode != kMapModeAnisotropic)) return false;
      DeviceState& state = player.state;
      state.map_mode = mode;
      // Extents survive a change of mode, so returning to the anisotropic mode turns scaling on
      // again without new extent records.
      state.scaling = mode == kMapModeAnisotropic && state.window_extent_set && state.viewport_extent_set;
      return true;
    }
    case kEmrSetPolyFillMode:
      if (!mode_of(record, mode) || (mode != 1 && mode != 2)) return false;
      // Mode 1 is the alternate rule, mode 2 the winding rule.
      player.state.even_odd = mode == 1;
      return true;
    case kEmrSetRop2:
      // Output simply covers what lies beneath, so copying the pen is the one mix mode accepted;
      // nothing is stored.
      return mode_of(record, mode) && mode == kR2CopyPen;
    case kEmrSetArcDirection:
      if (!mode_of(record, mode) || (mode != 1 && mode != 2)) return false;
      player.state.arc_clockwise = mode == 2;
      return true;

    case kEmrMoveToEx:
      if (record.size() < 16) return false;
      player.flush_open_figure();
      player.path_move_to(point_at(record, 8));
      return true;
    case kEmrLineTo:
      if (record.size() < 16) return false;
      player.path_line_to(point_at(record, 8));
      // Keeps the figure open so that a run of line records becomes one joined path instead of
      // separate segments.
      player.mark_figure_pending();
      return true;

    case kEmrSaveDc:
      return player.save_device_state();
    case kEmrRestoreDc:
      return record.size() >= 12 && player.restore_device_state(record.i32(8));

    case kEmrSetWorldTransform: {
      WorldTransform m;
      if (record.size() < 32 || !read_xform(record, m)) return false;
      player.state.world = m;
      return true;
    }
    case kEmrModifyWorldTransform: {
      WorldTransform m;
      // The mode follows the matrix at byte 32. The matrix must be finite even for mode 1, which
      // then ignores it.
      if (record.size() < 36 || !read_xform(record, m)) return false;
      WorldTransform& world = player.state.world;
      switch (record.u32(32)) {
        case 1: world = WorldTransform{}; return true;
        // Modes 2 and 3 differ only in the order of the factors, and that matters: doubling and
        // then adding 10 gives 2x + 10, the reverse 2x + 20.
        case 2: world = multiply_xform(m, world); return true;
        case 3: world = multiply_xform(world, m); return true;
        case 4: world = m; return true;
        default: return false;
      }
    }

    case kEmrSelectObject: return play_select_object(player, record);
    case kEmrCreatePen: return play_create_pen(player, record, false);
    case kEmrExtCreatePen: return play_create_pen(player, record, true);
    case kEmrCreateBrushIndirect: return play_create_brush(player, record);
    case kEmrDeleteObject:
      if (record.size() >= 12) player.delete_slot(record.u32(8));
      return true;
    case kEmrExtCreateFontIndirectW:
      if (record.size() < 12) return false;
      // Text is never drawn, but the font still has to occupy its slot so that later records can
      // refer to that index.
      player.store_object_at(record.u32(8), MetafileObject{MetafileObject::Kind::kPlaceholder, {}, {}});
      return true;

    case kEmrEllipse:
    case kEmrRectangle:
    case kEmrPie:
      return play_box(player, record, type);

    case kEmrBeginPath:
      // Finishes any earlier figure before the bracket opens; otherwise it would be cleared with
      // the old path.
      player.flush_open_figure();
      player.current_path.clear();
      player.last_path.clear();
      player.in_bracket = true;
      return true;
    case kEmrEndPath:
      player.in_bracket = false;
      // Replaces any earlier last path and leaves the current one empty for drawing after the
      // bracket.
      player.last_path = std::exchange(player.current_path, {});
      return true;
    case kEmrCloseFigure:
      player.close_figure();
      return true;
    case kEmrFillPath:
      take_last_path(player);
      player.emit_path(player.brush_fill(), std::nullopt);
      return true;
    case kEmrStrokeAndFillPath:
      take_last_path(player);
      player.emit_path(player.brush_fill(), player.pen_stroke());
      return true;
    case kEmrStrokePath:
      take_last_path(player);
      player.emit_path(std::nullopt, player.pen_stroke());
      return true;
    case kEmrSelectClipPath:
      return play_select_clip_path(player, record);
    case kEmrAbortPath:
      player.current_path.clear();
      player.last_path.clear();
      player.in_bracket = false;
      // Drops the pending mark together with the path, or a later flush would act on a figure that
      // no longer exists.
      player.figure_pending = false;
      return true;
    case kEmrExtSelectClipRgn:
      // Copy mode with no region data means removing the clip; real regions are refused.
      if (record.size() < 16 || record.u32(8) != 0 || record.u32(12) != kRgnCopy) return false;
      player.flush_open_figure();
      player.state.clip.reset();
      return true;

    case kEmrBitBlt: return play_emf_bitblt(player, record);
    case kEmrGradientFill: return play_emf_gradient_fill(player, record);

    default:
      // Text, bitmaps, regions, palettes, arcs other than pies and every
      // record not named above.
      return false;
  }
}

}  // namespace vmq::metafile

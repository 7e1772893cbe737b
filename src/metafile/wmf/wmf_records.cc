/*
 * Plays one WMF record at a time on a MetafilePlayer, choosing the action by the record's function
 * number. Parameters start at byte 6, behind a 32-bit size and the 16-bit function, and sizes are
 * checked before the reads that need them. Some records change the DeviceState or the object
 * table; shapes build a path in the player and emit it with the current brush and pen. Line
 * records just extend a pending figure, which a later flush strokes, so shapes, moves and
 * selections flush first. A false result refuses the record, and with it the conversion.
 */
#include "metafile/wmf/wmf_records.h"

#include <vector>

namespace vmq::metafile {

namespace {

// Parameters that hold an x and a y separately put the y first.
LogicalPoint point_yx(const ByteView& record) {
  // Both values are signed 16-bit numbers ending at byte 10, so callers must have checked for that
  // size. Words 100 and 200 give the point (200, 100).
  return {static_cast<double>(record.i16(8)), static_cast<double>(record.i16(6))};
}

bool play_poly(MetafilePlayer& player, const ByteView& record, bool polygon) {
  if (record.size() < 8) return false;
  std::vector<LogicalPoint> points;
  // The points are read in full before the player is touched, so a count that runs past the record
  // leaves the open figure as it was. Three points need bytes 8 to 20.
  if (!record.points(8, record.u16(6), true, points) || points.empty()) return false;
  // A pending line run must be stroked on its own before the path is reused, or its segments would
  // join this shape.
  player.flush_open_figure();
  player.path_move_to(points[0]);
  for (size_t i = 1; i < points.size(); ++i) player.path_line_to(points[i]);
  if (polygon) {
    player.append_close();
    player.emit_path(player.brush_fill(), player.pen_stroke());
  } else {
    // A polyline stays open and passes no fill, whatever brush is selected.
    player.emit_path(std::nullopt, player.pen_stroke());
  }
  return true;
}

bool play_poly_polygon(MetafilePlayer& player, const ByteView& record) {
  if (record.size() < 8) return false;
  const uint64_t figures = record.u16(6);
  // The count array must fit before anything is reserved or read from it. Two figures occupy bytes
  // 8 to 12, and the points start at 12.
  if (!record.holds(8, 2 * figures)) return false;
  std::vector<uint64_t> counts;
  counts.reserve(static_cast<size_t>(figures));
  uint64_t total = 0;
  for (uint64_t i = 0; i < figures; ++i) {
    counts.push_back(record.u16(8 + 2 * i));
    // At most 65535 counts of at most 65535 each are added, which cannot overflow 64 bits.
    total += counts.back();
  }
  std::vector<LogicalPoint> points;
  if (!record.points(8 + 2 * figures, total, true, points)) return false;
  player.flush_open_figure();
  size_t next = 0;
  for (uint64_t count : counts) {
    // An empty figure has no first point; without this skip, points[next] could read past the end
    // when it comes last.
    if (count == 0) continue;
    player.path_move_to(points[next]);
    for (uint64_t i = 1; i < count; ++i) player.path_line_to(points[next + i]);
    next += static_cast<size_t>(count);
    player.append_close();
  }
  // All figures go out as one path, so the fill rule applies across them and an inner figure can
  // cut a hole. With no figures the path is empty and nothing is drawn.
  player.emit_path(player.brush_fill(), player.pen_stroke());
  return true;
}

bool play_box(MetafilePlayer& player, const ByteView& record, bool ellipse) {
  if (record.size() < 14) return false;
  // The four values are stored in reverse, bottom first and left last, and end at byte 14.
  const double bottom = record.i16(6), right = record.i16(8), top = record.i16(10), left = record.i16(12);
  player.flush_open_figure();
  if (ellipse) {
    player.add_ellipse(left, top, right, bottom);
  } else {
    player.add_rectangle(left, top, right, bottom);
  }
  player.emit_path(player.brush_fill(), player.pen_stroke());
  return true;
}

MetafileObject placeholder() { return MetafileObject{MetafileObject::Kind::kPlaceholder, {}, {}}; }

}  // namespace

bool play_wmf_records(MetafilePlayer& player, const ByteView& record, uint16_t function) {
  DeviceState& state = player.state;
  switch (function) {
    case 0x0102:  // META_SETBKMODE
    case 0x0104:  // META_SETROP2
    case 0x0105:  // META_SETRELABS
    case 0x0107:  // META_SETSTRETCHBLTMODE
    case 0x0108:  // META_SETTEXTCHAREXTRA
    case 0x012E:  // META_SETTEXTALIGN
    case 0x0201:  // META_SETBKCOLOR
    case 0x0209:  // META_SETTEXTCOLOR
    case 0x020A:  // META_SETTEXTJUSTIFICATION
    case 0x0626:  // META_ESCAPE
      return true;

    case 0x001E:  // META_SAVEDC
      return player.save_device_state();
    case 0x00F7:  // META_CREATEPALETTE
    case 0x02FB:  // META_CREATEFONTINDIRECT
      // Fonts and palettes draw nothing here but still need a number. Leaving them out would shift
      // later objects: with a font in slot 1, the next pen must become 2.
      player.add_object(placeholder());
      return true;
    case 0x0103:  // META_SETMAPMODE: only MM_ANISOTROPIC, which the frame set-up already assumes
      return record.size() >= 8 && record.u16(6) == kMapModeAnisotropic;
    case 0x0106:  // META_SETPOLYFILLMODE
      if (record.size() < 8) return false;
      // Alternate is 1 and winding is 2; another value refuses the record before the state
      // changes.
      if (record.u16(6) != 1 && record.u16(6) != 2) return false;
      state.even_odd = record.u16(6) == 1;
      return true;
    case 0x0127:  // META_RESTOREDC
      // The argument is signed, since -1 asks for the newest save. The restore itself fails when
      // there is no such save.
      return record.size() >= 8 && player.restore_device_state(record.i16(6));
    case 0x012D:  // META_SELECTOBJECT
      if (record.size() < 8) return false;
      // The pending run must be stroked with the pen that was selected while it was drawn, so the
      // flush comes before the switch.
      player.flush_open_figure();
      player.select_slot(record.u16(6));
      return true;
    case 0x01F0:  // META_DELETEOBJECT
      // A delete too short to hold an index is accepted and does nothing, unlike a short
      // selection.
      if (record.size() >= 8) player.delete_slot(record.u16(6));
      return true;

    case kMetaSetWindowOrg:
    case kMetaSetWindowExt:
    case 0x020D:  // META_SETVIEWPORTORG
    case 0x020E: {  // META_SETVIEWPORTEXT
      if (record.size() < 10) return false;
      const LogicalPoint value = point_yx(record);
      if (function == kMetaSetWindowOrg) {
        state.window_origin = value;
      } else if (function == kMetaSetWindowExt) {
        // The mapping divides by the window extent, so a zero in either direction is refused
        // before it is stored.
        if (value.x == 0 || value.y == 0) return false;
        state.window_extent = value;
      } else if (function == 0x020D) {
        state.viewport_origin = value;
      } else {
        state.viewport_extent = value;  // a zero component squeezes the drawing, it does not divide
      }
      return true;
    }
    case 0x0213:  // META_LINETO
      if (record.size() < 10) return false;
      player.path_line_to(point_yx(record));
      // Nothing is emitted yet. The mark tells a later flush that the path has segments to stroke,
      // so consecutive lines become one path.
      player.mark_figure_pending();
      return true;
    case 0x0214:  // META_MOVETO
      if (record.size() < 10) return false;
      // Flushing after the move would add the new start point to the old run.
      player.flush_open_figure();
      player.path_move_to(point_yx(record));
      return true;

    case 0x02FA: {  // META_CREATEPENINDIRECT
      if (record.size() < 16) return false;
      // Only the low four bits are tested for the line style, so higher flag bits do not matter:
      // 0x0105 still counts as style 5, the null pen. Styles other than that and solid are
      // refused.
      const uint16_t style = record.u16(6) & 0xF;
      if (style != 0 && style != 5) return false;
      MetafileObject pen{MetafileObject::Kind::kPen, {}, {}};
      // The width is the x word at byte 8; the y word at byte 10 is not used. The last field is
      // false for a null pen, which takes a slot but strokes nothing.
      pen.pen = Pen{static_cast<double>(record.i16(8)), record.u32(12), style != 5};
      player.add_object(pen);
      return true;
    }
    case 0x02FC: {  // META_CREATEBRUSHINDIRECT
      // Style and colour end at byte 12, so a record without the hatch word that may follow is
      // accepted.
      if (record.size() < 12) return false;
      const uint16_t style = record.u16(6);
      // Style 0 is solid and 1 is the null brush, which is stored with its last field false.
      // Hatches and patterns are refused.
      if (style != 0 && style != 1) return false;
      MetafileObject brush{MetafileObject::Kind::kBrush, {}, {}};
      brush.brush = Brush{record.u32(8), style != 1};
      player.add_object(brush);
      return true;
    }

    case 0x0324: return play_poly(player, record, true);    // META_POLYGON
    case 0x0325: return play_poly(player, record, false);   // META_POLYLINE
    case 0x0418: return play_box(player, record, true);     // META_ELLIPSE
    case 0x041B: return play_box(player, record, false);    // META_RECTANGLE
    case 0x0538: return play_poly_polygon(player, record);  // META_POLYPOLYGON

    default:
      // Text, bitmaps, regions and clipping, arcs, pies, flood fills,
      // palettes in use, pattern brushes, offset and scale records.
      return false;
  }
}

}  // namespace vmq::metafile

// A table graphic with its own members and those of its rows and cells in
// ascending key order. Tables are the bulk of many read-outs; a sorting
// writer given them in codec order moves every cell's text once per level
// it sits under. Border lines are written in key order too (a table repeats
// them four times a cell); the text bodies inside keep codec order.
#include "drawingml/model/color_value_json.h"
#include "drawingml/model/gradient_fill_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "pptx/model/text/text_body_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/model/views/view_writing.h"

namespace vmq::pptx::views_detail {
namespace {

template <typename T>
bool write_boxed_field(json::Writer& w, std::string_view key, const Boxed<T>& value) {
  return !value || (w.plain_key(key) && json::Codec<T>::write(w, *value));
}

bool write_optional_text(json::Writer& w, std::string_view key, const std::optional<std::string>& value) {
  return w.plain_key(key) && (value ? w.string(*value) : w.null());
}

// {"length","type","width"}, null for an unset size as the codec writes it.
bool write_line_end_key_order(json::Writer& w, std::string_view key, const std::optional<drawingml::LineEnd>& end) {
  if (!end) return true;
  return w.plain_key(key) && w.begin_object() && write_optional_text(w, "length", end->length) && w.plain_key("type") &&
         w.string(end->type) && write_optional_text(w, "width", end->width) && w.end_object();
}

// The outline codec's members (each only when set) in key order.
bool write_outline_key_order(json::Writer& w, std::string_view key, const Boxed<drawingml::ShapeOutline>& value) {
  if (!value) return true;
  const drawingml::ShapeOutline& o = *value;
  if (!w.plain_key(key) || !w.begin_object()) return false;
  if (o.cap && !(w.plain_key("cap") && w.string(*o.cap))) return false;
  if (o.color && !(w.plain_key("color") && json::Codec<drawingml::ColorValue>::write(w, *o.color))) return false;
  if (o.gradient && !(w.plain_key("gradient") && json::Codec<drawingml::GradientFill>::write(w, *o.gradient))) {
    return false;
  }
  if (!write_line_end_key_order(w, "headEnd", o.head_end)) return false;
  if (o.join && !(w.plain_key("join") && w.string(*o.join))) return false;
  if (o.style && !(w.plain_key("style") && w.string(*o.style))) return false;
  if (!write_line_end_key_order(w, "tailEnd", o.tail_end)) return false;
  if (o.width && !(w.plain_key("width") && w.f64(*o.width))) return false;
  return w.end_object();
}

// Present members only, as the cell codec skips them.
bool write_cell_key_order(json::Writer& w, const TableCell& cell) {
  if (!w.begin_object()) return false;
  if (!cell.borders.empty()) {
    const TableCellBorders& b = cell.borders;
    if (!(w.plain_key("borders") && w.begin_object() && write_outline_key_order(w, "bottom", b.bottom) &&
          write_outline_key_order(w, "left", b.left) && write_outline_key_order(w, "right", b.right) &&
          write_outline_key_order(w, "top", b.top) && w.end_object())) {
      return false;
    }
  }
  if (!write_boxed_field(w, "fill", cell.fill)) return false;
  if (cell.grid_span != 1 && !(w.plain_key("gridSpan") && w.u64(cell.grid_span))) return false;
  if (cell.merged && !(w.plain_key("merged") && w.boolean(true))) return false;
  if (cell.row_span != 1 && !(w.plain_key("rowSpan") && w.u64(cell.row_span))) return false;
  return w.plain_key("text") && json::Codec<TextBody>::write(w, cell.text) && w.end_object();
}

bool write_properties_key_order(json::Writer& w, const TableProperties& p) {
  if (!(w.plain_key("properties") && w.begin_object() && w.plain_key("bandCol") && w.boolean(p.band_col) &&
        w.plain_key("bandRow") && w.boolean(p.band_row) && w.plain_key("firstCol") && w.boolean(p.first_col) &&
        w.plain_key("firstRow") && w.boolean(p.first_row) && w.plain_key("lastCol") && w.boolean(p.last_col) &&
        w.plain_key("lastRow") && w.boolean(p.last_row))) {
    return false;
  }
  if (p.style_id && !(w.plain_key("styleId") && w.string(*p.style_id))) return false;
  return w.end_object();
}

// The rows in the form write_table_rows picks: plain rows as arrays of text
// bodies, else every row as {"cells","height"}.
bool write_rows_key_order(json::Writer& w, const std::vector<TableRow>& rows) {
  bool plain = true;
  for (const TableRow& row : rows) plain = plain && is_plain_table_row(row);
  if (!w.plain_key("rows") || !w.begin_array()) return false;
  for (const TableRow& row : rows) {
    if (!plain && !(w.begin_object() && w.plain_key("cells"))) return false;
    if (!w.begin_array()) return false;
    for (const TableCell& cell : row.cells) {
      if (!(plain ? json::Codec<TextBody>::write(w, cell.text) : write_cell_key_order(w, cell))) return false;
    }
    if (!w.end_array()) return false;
    if (!plain && !(w.plain_key("height") && w.i64(row.height) && w.end_object())) return false;
  }
  return w.end_array();
}

}  // namespace

bool write_graphic_key_order(json::Writer& w, const std::optional<GraphicFrameData>& graphic) {
  if (!w.plain_key("graphic")) return false;
  if (!graphic) return w.null();
  const Table* table = std::get_if<Table>(&*graphic);
  if (table == nullptr) return json::Codec<GraphicFrameData>::write(w, *graphic);
  if (!w.begin_object()) return false;
  if (!table->grid.empty()) {
    if (!w.plain_key("grid") || !w.begin_array()) return false;
    for (const int64_t width : table->grid) {
      if (!w.i64(width)) return false;
    }
    if (!w.end_array()) return false;
  }
  if (!table->properties.is_default() && !write_properties_key_order(w, table->properties)) return false;
  return write_rows_key_order(w, table->rows) && w.plain_key("type") && w.string("table") && w.end_object();
}

}  // namespace vmq::pptx::views_detail

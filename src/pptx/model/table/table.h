// Table records: the table-wide flags, a cell with its spans, fill and
// border lines, a row, and the table (column grid, flags, rows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "pptx/model/text/text_body.h"
#include "values/boxed.h"

namespace vmq::pptx {

// Which regions take the table style's special formatting, and the style.
struct TableProperties {
  bool first_row = false;
  bool last_row = false;
  bool first_col = false;
  bool last_col = false;
  bool band_row = false;
  bool band_col = false;
  std::optional<std::string> style_id;

  bool is_default() const {
    return !first_row && !last_row && !first_col && !last_col && !band_row && !band_col && !style_id;
  }
  bool operator==(const TableProperties&) const = default;
};

struct TableCellBorders {
  Boxed<drawingml::ShapeOutline> left;
  Boxed<drawingml::ShapeOutline> top;
  Boxed<drawingml::ShapeOutline> right;
  Boxed<drawingml::ShapeOutline> bottom;

  bool empty() const { return !left && !top && !right && !bottom; }
  bool operator==(const TableCellBorders&) const = default;
};

struct TableCell {
  TextBody text;
  uint32_t grid_span = 1;
  uint32_t row_span = 1;
  bool merged = false;  // covered by a neighbour's span (hMerge / vMerge)
  Boxed<drawingml::ShapeFill> fill;
  TableCellBorders borders;

  // Carries nothing but its text (the plain row form can hold it).
  bool is_text_only() const {
    return grid_span == 1 && row_span == 1 && !merged && !fill && borders.empty();
  }
  bool operator==(const TableCell&) const = default;
};

struct TableRow {
  int64_t height = 0;  // EMU; 0 when the package gave none
  std::vector<TableCell> cells;

  bool operator==(const TableRow&) const = default;
};

struct Table {
  std::vector<int64_t> grid;  // column widths in EMU, left to right
  TableProperties properties;
  std::vector<TableRow> rows;

  bool operator==(const Table&) const = default;
};

// A row of height 0 whose cells carry only their text: the writers use the
// plain form (an array of text bodies) when every row of a table passes.
inline bool is_plain_table_row(const TableRow& row) {
  if (row.height != 0) return false;
  for (const TableCell& cell : row.cells) {
    if (!cell.is_text_only()) return false;
  }
  return true;
}

}  // namespace vmq::pptx

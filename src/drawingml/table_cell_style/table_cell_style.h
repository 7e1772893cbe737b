// Effective table-cell styles: what a table style gives one cell, from the
// regions the table's flags switch on and the cell's place in the grid. The
// same overlay step lays a cell's own fill and borders over the result, so a
// cell's own formatting wins over its style.
#pragma once

#include <cstdint>
#include <optional>

#include "drawingml/model/color_value.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/model/table_style.h"

namespace vmq::drawingml {

// Owns copies of everything it holds. A fresh one has every member absent;
// an absent side has no line.
struct EffectiveCellStyle {
  std::optional<ShapeOutline> left;
  std::optional<ShapeOutline> right;
  std::optional<ShapeOutline> top;
  std::optional<ShapeOutline> bottom;
  std::optional<ColorValue> text_color;
  std::optional<ShapeFill> fill;
  std::optional<bool> bold;
  std::optional<bool> italic;

  bool operator==(const EffectiveCellStyle&) const = default;
};

// The table's flags that select style regions. Column banding takes no part:
// only rows are banded.
struct TableFlags {
  bool first_row = false;
  bool last_row = false;
  bool first_col = false;
  bool last_col = false;
  bool band_row = false;
};

// 0-based grid indices and the table's grid size.
struct CellGridPosition {
  uint64_t row = 0;
  uint64_t column = 0;
  uint64_t row_count = 0;
  uint64_t column_count = 0;
};

// A set side takes the region's outer border; a clear side its inside line.
struct CellEdges {
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;
};

// Lowest precedence first: whole table, row band, first column, last column,
// first row, last row; each region overrides only what it sets. Never fails;
// a position outside the grid gets only what its indices select.
EffectiveCellStyle resolve_table_cell_style(const TableStyle& style, const TableFlags& flags,
                                            const CellGridPosition& position);

// Text settings, then the cell settings; an absent part changes nothing.
void apply_table_style_part(EffectiveCellStyle& effective, const std::optional<TableStylePart>& part,
                            const CellEdges& edges);

// A stated fill replaces the whole fill; each side takes the outer or the
// inside border that `edges` picks and merges it with merge_cell_border.
void table_part_cell_style(EffectiveCellStyle& effective, const TableCellStyle& cell,
                           const CellEdges& edges);

// Absent keeps the side, "none" clears it, a line replaces it whole.
void merge_cell_border(std::optional<ShapeOutline>& side, const std::optional<TableCellBorder>& border);

}  // namespace vmq::drawingml

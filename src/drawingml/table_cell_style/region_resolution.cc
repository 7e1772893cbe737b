// Which regions of a table style reach one cell, and with which edges.
#include "drawingml/table_cell_style/table_cell_style.h"

namespace vmq::drawingml {
namespace {

// True when `index` is at or past the last of `count` positions (an empty
// grid counts position 0 as the last). Written without `index + 1`, which
// would wrap for the largest index.
bool at_or_past_last(uint64_t index, uint64_t count) { return count == 0 || index >= count - 1; }

CellEdges whole_table_edges(const CellGridPosition& p) {
  return {.left = p.column == 0,
          .right = at_or_past_last(p.column, p.column_count),
          .top = p.row == 0,
          .bottom = at_or_past_last(p.row, p.row_count)};
}

// Row regions (bands, first and last row) span the row: top and bottom are
// always outer edges.
CellEdges row_edges(const CellGridPosition& p) {
  return {.left = p.column == 0,
          .right = at_or_past_last(p.column, p.column_count),
          .top = true,
          .bottom = true};
}

// Column regions span the column: left and right are always outer edges.
CellEdges column_edges(const CellGridPosition& p) {
  return {.left = true,
          .right = true,
          .top = p.row == 0,
          .bottom = at_or_past_last(p.row, p.row_count)};
}

// The band part for this row, or null when the row is not banded. A header
// row shifts the bands down by one, and a row that lastRow claims is never
// banded.
const std::optional<TableStylePart>* band_for_row(const TableStyle& style, const TableFlags& flags,
                                                  const CellGridPosition& p) {
  if (!flags.band_row) return nullptr;
  const uint64_t reserved_at_end = flags.last_row ? 2 : 1;  // k: R - k is the last banded row
  const uint64_t first_banded = flags.first_row ? 1 : 0;
  if (p.row_count < reserved_at_end) return nullptr;
  if (p.row < first_banded || p.row > p.row_count - reserved_at_end) return nullptr;
  return (p.row - first_banded) % 2 == 0 ? &style.band1_row : &style.band2_row;
}

}  // namespace

EffectiveCellStyle resolve_table_cell_style(const TableStyle& style, const TableFlags& flags,
                                            const CellGridPosition& position) {
  EffectiveCellStyle effective;
  const CellGridPosition& p = position;

  apply_table_style_part(effective, style.whole_table, whole_table_edges(p));

  if (const auto* band = band_for_row(style, flags, p)) apply_table_style_part(effective, *band, row_edges(p));

  if (flags.first_col && p.column == 0) apply_table_style_part(effective, style.first_column, column_edges(p));
  if (flags.last_col && p.column_count > 0 && p.column == p.column_count - 1)
    apply_table_style_part(effective, style.last_column, column_edges(p));

  if (flags.first_row && p.row == 0) apply_table_style_part(effective, style.first_row, row_edges(p));
  if (flags.last_row && p.row_count > 0 && p.row == p.row_count - 1)
    apply_table_style_part(effective, style.last_row, row_edges(p));

  return effective;
}

}  // namespace vmq::drawingml

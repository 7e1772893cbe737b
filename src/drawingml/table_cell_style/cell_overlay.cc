// Laying one style part (or a cell's own formatting) over an effective style.
#include "drawingml/table_cell_style/table_cell_style.h"

namespace vmq::drawingml {

void merge_cell_border(std::optional<ShapeOutline>& side, const std::optional<TableCellBorder>& border) {
  if (!border) return;
  if (border->is_none()) {
    side.reset();
    return;
  }
  side = std::get<ShapeOutline>(*border);
}

void table_part_cell_style(EffectiveCellStyle& effective, const TableCellStyle& cell,
                           const CellEdges& edges) {
  if (cell.fill) effective.fill = *cell.fill;

  const TableStyleBorders& borders = cell.borders;
  merge_cell_border(effective.left, edges.left ? borders.left : borders.inside_vertical);
  merge_cell_border(effective.right, edges.right ? borders.right : borders.inside_vertical);
  merge_cell_border(effective.top, edges.top ? borders.top : borders.inside_horizontal);
  merge_cell_border(effective.bottom, edges.bottom ? borders.bottom : borders.inside_horizontal);
}

void apply_table_style_part(EffectiveCellStyle& effective, const std::optional<TableStylePart>& part,
                            const CellEdges& edges) {
  if (!part) return;
  const TableTextStyle& text = part->text;
  if (text.bold) effective.bold = text.bold;
  if (text.italic) effective.italic = text.italic;
  if (text.color) effective.text_color = text.color;
  table_part_cell_style(effective, part->cell, edges);
}

}  // namespace vmq::drawingml

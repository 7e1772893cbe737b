/*
 * Lays out a table in two stages, first sizes and then drawing. Column edges come from the grid
 * scaled to the frame's width; each unmerged cell then gets its resolved style and its text
 * measured, which can only make rows taller. Once the row positions are final, the cells are drawn
 * in three passes, backgrounds, borders and text, so that no fill covers a neighbour's border or
 * text. The children are appended to the context's primitive list first and then moved into a
 * single table primitive.
 */
#include "render/frames/table_layout.h"

#include <algorithm>
#include <cmath>

#include "display/paint/paint_conversion.h"
#include "display/paint/stroke_and_shadow.h"
#include "display/units.h"
#include "drawingml/table_cell_style/table_cell_style.h"
#include "pptx/load/table_styles.h"
#include "render/shapes/preset_path.h"
#include "render/text_frame/text_frame_layout.h"
#include "render/walk/shape_text.h"

namespace vmq::render {

namespace {

constexpr int64_t kDefaultInsetX = 91440;  // 0.1 inch
constexpr int64_t kDefaultInsetY = 45720;  // 0.05 inch

// What the measuring loop settles about one cell and the drawing passes read again. The cell and
// story pointers borrow from the table and the frame request, while style and table_body are owned
// here.
struct CellLayout {
  size_t row = 0, column = 0;
  size_t grid_span = 1, row_span = 1;
  drawingml::EffectiveCellStyle style;
  pptx::TextBody table_body;
  const pptx::TableCell* cell = nullptr;
  const pptx::StoryView* story = nullptr;
  std::string story_id;
};

// Height wanted by a cell over several rows, kept until all the cells have been measured.
struct SpanNeed {
  size_t row, row_span;
  float needed;
};

// Styles stored in the package come before the built-in one with the same id. Without a style id
// the result is null, and the cells then have only their own formatting.
const drawingml::TableStyle* table_style_of(const pptx::PptxPackage& package, const pptx::TableProperties& p) {
  if (!p.style_id) return nullptr;
  for (const drawingml::TableStyle& style : package.table_styles.styles) {
    if (style.style_id == *p.style_id) return &style;
  }
  return pptx::load::builtin_table_style(*p.style_id);
}

// A body whose only setting is the table style's text colour, bold and italic
// as the lowest run defaults.
pptx::TextBody style_text_body(const drawingml::EffectiveCellStyle& style) {
  pptx::TextBody body;
  pptx::ParagraphProperties defaults;
  pptx::RunProperties run;
  run.color = style.text_color;
  run.bold = style.bold;
  run.italic = style.italic;
  defaults.default_run = run;
  body.default_list_style = defaults;
  return body;
}

// An absent side stays nullopt rather than becoming an empty border, so the cell's own style part
// says nothing about that edge.
std::optional<drawingml::TableCellBorder> border_of(const Boxed<drawingml::ShapeOutline>& side) {
  if (!side) return std::nullopt;
  return drawingml::TableCellBorder(*side);
}

// The cell's own fill and borders as one more style part.
drawingml::TableCellStyle own_cell_style(const pptx::TableCell& cell) {
  drawingml::TableCellStyle own;
  if (cell.fill) own.fill = *cell.fill;
  own.borders.left = border_of(cell.borders.left);
  own.borders.right = border_of(cell.borders.right);
  own.borders.top = border_of(cell.borders.top);
  own.borders.bottom = border_of(cell.borders.bottom);
  return own;
}

// Backgrounds and borders carry the table's object id but are given no shape id of their own.
display::Primitive cell_shape(uint32_t object_id, float x, float y, float w, float h, display::ShapeContent shape) {
  display::Primitive primitive;
  primitive.objectId = object_id;
  primitive.x = x;
  primitive.y = y;
  primitive.w = w;
  primitive.h = h;
  primitive.content = std::move(shape);
  return primitive;
}

}  // namespace

// Works in doubles and in three steps: fill in the missing widths, scale the sum to the frame, add
// up the edges. For widths of 100, 0 and 50 px in a 300 px frame, the unsized column takes the 150
// px left over, the scale is 1, and the edges lie at 0, 100, 250 and 300 from box_x.
std::vector<float> table_column_edges(const std::vector<int64_t>& grid, size_t column_count, float box_x, float box_w) {
  const double frame_width = box_w;
  // The division needs column_count above zero; layout_table returns early for a table without
  // columns.
  const double fallback = frame_width > 0 ? frame_width / static_cast<double>(column_count) : 0;
  std::vector<double> widths(column_count, 0);
  double positive_sum = 0;
  size_t positive = 0;
  for (size_t i = 0; i < grid.size() && i < column_count; ++i) widths[i] = display::emu_to_px(grid[i]);
  for (size_t i = 0; i < grid.size(); ++i) {
    const double w = display::emu_to_px(grid[i]);
    if (w > 0) {
      positive_sum += w;
      ++positive;
    }
  }
  // Columns past the end of the grid get the mean of its positive widths: a grid of 100 and 50 px
  // with three columns gives the third 75 px.
  const double extra = positive > 0 ? positive_sum / static_cast<double>(positive) : fallback;
  for (size_t i = grid.size(); i < column_count; ++i) widths[i] = extra;

  double sum = 0;
  size_t unsized = 0;
  for (double w : widths) {
    if (w > 0) {
      sum += w;
    } else {
      ++unsized;
    }
  }
  // The negated test also catches a sum that is not a number; all columns then share the frame
  // evenly.
  if (!(sum > 0)) {
    std::fill(widths.begin(), widths.end(), fallback);
  } else if (unsized > 0) {
    const double remaining = std::max(frame_width - sum, 0.0);
    const size_t sized = column_count - unsized == 0 ? 1 : column_count - unsized;
    // When the sized columns already fill the frame, an unsized one gets their mean instead of
    // nothing. Widths of 100 and 0 px in a 100 px frame become 100 and 100, which the scaling
    // below turns into 50 each.
    const double share = remaining > 0 ? remaining / static_cast<double>(unsized) : sum / static_cast<double>(sized);
    for (double& w : widths) {
      if (!(w > 0)) w = share;
    }
  }
  double total = 0;
  for (double w : widths) total += w;
  // A frame of zero width gives scale 0, so all edges fall on box_x.
  const double scale = total > 0 ? frame_width / total : 0;

  std::vector<float> edges(column_count + 1, box_x);
  double running = 0;
  for (size_t i = 1; i <= column_count; ++i) {
    // Each edge is scaled from the unrounded running sum, so float rounding does not build up from
    // column to column.
    running += widths[i - 1];
    edges[i] = box_x + display::clamp_px(static_cast<float>(scale * running));
  }
  return edges;
}

display::LayoutStatus layout_table(display::LayoutContext& context, const FrameRequest& frame,
                                   const pptx::Table& table) {
  const size_t rows = table.rows.size();
  size_t columns = table.grid.size();
  // A row may hold more cells than the grid has columns; the widest of them decides, so each cell
  // index has an edge on both sides.
  for (const pptx::TableRow& row : table.rows) columns = std::max(columns, row.cells.size());
  // An empty table adds no primitive and is not an error.
  if (rows == 0 || columns == 0) return std::nullopt;

  // The children lie in the frame's unturned box; the table primitive
  // carries the frame's orientation.
  const float* box = frame.placement.box;
  const std::vector<float> col_x = table_column_edges(table.grid, columns, box[0], box[2]);

  const drawingml::TableStyle* style = table_style_of(context.package, table.properties);
  const drawingml::TableFlags flags{table.properties.first_row, table.properties.last_row, table.properties.first_col,
                                    table.properties.last_col, table.properties.band_row};
  // The stored heights are the lower limit; the text below can only raise them.
  std::vector<float> row_h(rows);
  for (size_t r = 0; r < rows; ++r) row_h[r] = display::emu_to_px(table.rows[r].height);

  std::vector<CellLayout> cells;
  std::vector<SpanNeed> span_needs;
  size_t story_index = 0;
  for (size_t r = 0; r < rows; ++r) {
    const pptx::TableRow& row = table.rows[r];
    // The story index advances in the loop header, so merged cells that are skipped by continue
    // still use up their row-major slot and later cells keep the right story.
    for (size_t c = 0; c < row.cells.size(); ++c, ++story_index) {
      if (c >= columns) continue;
      // Merged cells count against the shape limit too, as this comes before they are skipped.
      if (display::LayoutStatus failed = context.count_shape()) return failed;
      const pptx::TableCell& source = row.cells[c];
      if (source.merged) continue;
      CellLayout cell;
      cell.row = r;
      cell.column = c;
      cell.cell = &source;
      // A span of 0 means 1, and a span past the edge is cut: column 2 of 4 with span 5 gets 2.
      // This keeps the index c + grid_span inside col_x, and likewise r + row_span inside row_y.
      cell.grid_span = std::min<size_t>(source.grid_span == 0 ? 1 : source.grid_span, columns - c);
      cell.row_span = std::min<size_t>(source.row_span == 0 ? 1 : source.row_span, rows - r);
      if (story_index < frame.stories.size()) {
        cell.story = &frame.stories[story_index];
        cell.story_id = cell.story->id;
      } else {
        // Cells without a story get an id made from their position, such as
        // "inherited:7:table:0:1" for shape "7", row 0, column 1.
        cell.story_id = "inherited:" + frame.identity.shapeId + ":table:" + std::to_string(r) + ":" + std::to_string(c);
      }
      if (style != nullptr) {
        cell.style = drawingml::resolve_table_cell_style(*style, flags, {r, c, rows, columns});
        if (cell.grid_span > 1 || cell.row_span > 1) {
          // A spanning cell ends where its last covered cell ends, so right and bottom come from
          // there: a cell at row 0, column 0 over 2 rows and 3 columns takes them from row 1,
          // column 2.
          const drawingml::EffectiveCellStyle far = drawingml::resolve_table_cell_style(
              *style, flags, {r + cell.row_span - 1, c + cell.grid_span - 1, rows, columns});
          cell.style.right = far.right;
          cell.style.bottom = far.bottom;
        }
      }
      // The cell's own formatting lies over the style on all four edges.
      drawingml::table_part_cell_style(cell.style, own_cell_style(source), {true, true, true, true});
      cell.table_body = style_text_body(cell.style);

      // Only horizontal text is measured; a cell with vertical text never makes its row taller.
      if (text_vertical_kind(source.text.vertical) == VerticalTextKind::Horizontal) {
        const int64_t inset_l = source.text.inset_left.value_or(kDefaultInsetX);
        const int64_t inset_r = source.text.inset_right.value_or(kDefaultInsetX);
        const int64_t inset_t = source.text.inset_top.value_or(kDefaultInsetY);
        const int64_t inset_b = source.text.inset_bottom.value_or(kDefaultInsetY);
        // The text wraps in the whole spanned width less both side insets, which are 0.2 inch
        // together by default.
        float inner = col_x[c + cell.grid_span] - col_x[c] - display::emu_to_px(inset_l + inset_r);
        // The negated test also catches a width that is not a number, so the measuring gets at
        // least 1 px.
        if (!(inner >= 1)) inner = 1;
        // This points into the local cell, which is moved into the list further down, so the text
        // pass builds a new one instead of keeping it.
        const CellText text{&source.text, &cell.table_body, cell.story, cell.story_id};
        display::LayoutResult<float> measured = measure_cell_text(context, text, inner);
        if (!measured) return measured.error();
        const float needed = *measured + display::emu_to_px(inset_t + inset_b);
        if (cell.row_span == 1) {
          if (needed > row_h[r]) row_h[r] = needed;
        } else {
          span_needs.push_back({r, cell.row_span, needed});
        }
      }
      cells.push_back(std::move(cell));
    }
  }
  // Runs after all the single-row cells, since their growth may already make enough room. If not,
  // the last spanned row takes the whole shortfall: rows of 20 and 20 with a need of 50 become 20
  // and 30. Growth from one span counts for the next.
  for (const SpanNeed& need : span_needs) {
    float spanned = 0;
    for (size_t i = need.row; i < need.row + need.row_span; ++i) spanned += row_h[i];
    if (spanned < need.needed) row_h[need.row + need.row_span - 1] += need.needed - spanned;
  }
  // One more entry than rows, so that row_y[r + row_span] is the bottom edge even for the last
  // row.
  std::vector<float> row_y(rows + 1, box[1]);
  for (size_t r = 0; r < rows; ++r) row_y[r + 1] = row_y[r] + row_h[r];

  // An index rather than an iterator, because the appends below may reallocate the list.
  const size_t first_child = context.primitives.size();
  const uint32_t object_id = frame.identity.objectId;
  for (const CellLayout& cell : cells) {
    const drawingml::ShapeFill* fill = cell.style.fill ? &*cell.style.fill : nullptr;
    std::optional<display::Paint> paint = display::fill_paint(fill, context.colors);
    // A cell without a paint gets no background primitive, though its borders and text are still
    // drawn.
    if (!paint) continue;
    const float x = col_x[cell.column], y = row_y[cell.row];
    const float w = col_x[cell.column + cell.grid_span] - x, h = row_y[cell.row + cell.row_span] - y;
    display::ShapeContent shape;
    shape.geometry = "rect";
    shape.path = resolve_preset_path("rect", {}, static_cast<double>(w) / static_cast<double>(h)).path;
    shape.fill = std::move(paint);
    context.primitives.push_back(cell_shape(object_id, x, y, w, h, std::move(shape)));
  }
  for (const CellLayout& cell : cells) {
    const float x1 = col_x[cell.column], x2 = col_x[cell.column + cell.grid_span];
    const float y1 = row_y[cell.row], y2 = row_y[cell.row + cell.row_span];
    // Each side is a box with zero height or width, so the diagonal unit line drawn into it comes
    // out horizontal or vertical.
    const std::pair<const std::optional<drawingml::ShapeOutline>*, std::array<float, 4>> sides[] = {
        {&cell.style.top, {x1, y1, x2 - x1, 0}},
        {&cell.style.bottom, {x1, y2, x2 - x1, 0}},
        {&cell.style.left, {x1, y1, 0, y2 - y1}},
        {&cell.style.right, {x2, y1, 0, y2 - y1}},
    };
    for (const auto& [outline, side_box] : sides) {
      if (!*outline) continue;
      std::optional<display::PrimitiveStroke> stroke = display::outline_to_stroke(**outline, context.colors);
      if (!stroke) continue;
      display::ShapeContent line;
      line.geometry = "line";
      line.path = {{drawingml::PathMove{0, 0}}, {drawingml::PathLine{1, 1}}};
      line.stroke = std::move(stroke);
      context.primitives.push_back(
          cell_shape(object_id, side_box[0], side_box[1], side_box[2], side_box[3], std::move(line)));
    }
  }
  // Every listed cell goes through here, vertical text included, using the final row heights.
  for (const CellLayout& cell : cells) {
    TextFrameRequest text_frame;
    text_frame.objectId = object_id;
    text_frame.shapeId = frame.identity.shapeId;
    const float x = col_x[cell.column], y = row_y[cell.row];
    text_frame.placement.box[0] = x;
    text_frame.placement.box[1] = y;
    text_frame.placement.box[2] = col_x[cell.column + cell.grid_span] - x;
    text_frame.placement.box[3] = row_y[cell.row + cell.row_span] - y;
    text_frame.scaleX = frame.level.scaleX;
    text_frame.scaleY = frame.level.scaleY;
    const CellText text{&cell.cell->text, &cell.table_body, cell.story, cell.story_id};
    if (display::LayoutStatus failed = layout_cell_frame(context, text_frame, text)) return failed;
  }

  display::TableContent content;
  content.label = "Table, " + std::to_string(rows) + " rows, " + std::to_string(columns) + " columns";
  content.primitives.assign(std::make_move_iterator(context.primitives.begin() + first_child),
                            std::make_move_iterator(context.primitives.end()));
  // Drops the moved-from children, so the table takes their place as a single entry.
  context.primitives.resize(first_child);
  NodePlacement placement = frame.placement;
  const bool turned = !placement.transform().is_identity();
  // An unturned frame grows downwards with its rows and never shrinks: a 100 px box with rows of
  // 130 px becomes 130 px high. A turned frame keeps its box.
  if (!turned) {
    const float grown = row_y[rows] - box[1];
    if (grown > placement.box[3]) placement.box[3] = grown;
  }
  context.primitives.push_back(node_primitive(frame.identity, placement, std::move(content)));
  return std::nullopt;
}

}  // namespace vmq::render

// A table payload as one table primitive: columns fitted to the frame's
// width, rows grown to the text of their cells, then the cell backgrounds,
// the cell borders and one text box per cell as its children.
#pragma once

#include "display/layout_context.h"
#include "pptx/model/table/table.h"
#include "render/frames/graphic_frame.h"

namespace vmq::render {

display::LayoutStatus layout_table(display::LayoutContext& context, const FrameRequest& frame,
                                   const pptx::Table& table);

// The column boundaries (C + 1 values from the box's left edge) of `column_count`
// columns whose grid widths are proportions of the frame width.
std::vector<float> table_column_edges(const std::vector<int64_t>& grid, size_t column_count, float box_x, float box_w);

}  // namespace vmq::render

/*
 * Exports a graphic frame's table one stored row at a time, from parsed data or from a JSON
 * stream, through the same row step. For each cell the step settles its spans, finds the origin if
 * it was merged away, prepares its story, admits the cell and only then fills the story's
 * paragraphs in place. Merge regions persist from row to row, so rows must arrive in ascending
 * order. Row spans are cut to the table's height after the last row, when that height is known. A
 * reached limit leaves a shorter table; only failures are returned as errors.
 */
#include "edit/structured/walk/table_export.h"

#include <algorithm>
#include <utility>

#include "edit/structured/walk/text_export.h"
#include "pptx/model/table/stored_table.h"

namespace vmq::edit {

namespace {

// An unmerged cell that spans others, at its zero-based stored position. The 64-bit row and column
// keep sums such as row + row_span from wrapping.
struct MergeRegion {
  uint64_t row = 0;
  uint64_t column = 0;
  uint32_t row_span = 1;
  uint32_t grid_span = 1;
};

// Regions still open at the current row, and the region comparisons spent so far. Once overflow is
// set, it stays set for the rest of the table.
struct MergeTracker {
  std::vector<MergeRegion> regions;
  uint64_t tests = 0;
  bool overflow = false;
};

// Length of the value in decimal: 0 gives 1, 9 gives 1 and 1234 gives 4.
uint64_t decimal_digits(uint64_t value) {
  uint64_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Holds references to the caller's objects, so it must not outlive the export_table call that
// builds it.
struct TableWalk {
  ExportWalkState& state;
  ExportShape& shape;
  const pptx::ShapeRecord& record;
  const std::vector<std::string>& story_ids;
  const pptx::ShapeSourceEntry* entry;
  const SlideSourceContext& slide;
  MergeTracker merges;

  // One stored row; false once the walk stopped.
  std::variant<bool, EditError> row(const std::vector<int64_t>& grid, uint64_t r, const pptx::TableRow& stored) {
    ExportTable& table = *shape.table;
    // The column count only grows, so a short row cannot narrow what earlier rows established.
    uint64_t wanted = std::max<uint64_t>({table.columns, grid.size(), stored.cells.size()});
    wanted = std::min<uint64_t>(wanted, UINT32_MAX);
    // A wider grid writes more digits than the table was charged with.
    uint64_t added = decimal_digits(wanted) - decimal_digits(table.columns);
    // Going from 9 to 10 columns takes one more byte; going from 10 to 12 takes none.
    if (added > 0 && !state.take(added, false, false)) return false;
    table.columns = static_cast<uint32_t>(wanted);

    // A region at row 2 with span 3 covers rows 2 to 4 and is dropped at row 5, which keeps the
    // scans below short.
    std::erase_if(merges.regions, [&](const MergeRegion& region) { return r >= region.row + region.row_span; });
    if (!state.admit(table.rows, ExportTableRow{}, false)) return false;
    uint32_t index = static_cast<uint32_t>(std::min<uint64_t>(r, UINT32_MAX));
    for (size_t c = 0; c < stored.cells.size(); ++c) {
      const pptx::TableCell& cell = stored.cells[c];
      uint32_t column = static_cast<uint32_t>(std::min<uint64_t>(c, UINT32_MAX));
      // With 4 columns, a cell at column 3 has 1 remaining, so a stored span of 5 becomes 1. The
      // fallback of 1 keeps the clamp's upper bound from falling below its lower one.
      uint64_t remaining = table.columns > column ? table.columns - column : 1;
      uint32_t grid_span = static_cast<uint32_t>(std::clamp<uint64_t>(cell.grid_span, 1, remaining));
      // The height of the table is not known yet, so this span may reach past the last row until
      // export_table shortens it.
      uint32_t row_span = cell.row_span == 0 ? 1 : cell.row_span;
      std::optional<CellPosition> origin;
      if (cell.merged) {
        if (!merges.overflow) {
          // Charges the full region count before scanning, so the limit is decided without
          // starting a scan that would exceed it.
          merges.tests += merges.regions.size();
          if (merges.tests > kMaxMergeTests) {
            merges.overflow = true;
          } else {
            for (const MergeRegion& region : merges.regions) {
              if (region.row + region.row_span > r && region.column <= c && region.column + region.grid_span > c) {
                origin = CellPosition{static_cast<uint32_t>(region.row), static_cast<uint32_t>(region.column)};
                break;
              }
            }
          }
        }
      } else if (row_span > 1 || grid_span > 1) {
        merges.regions.push_back(MergeRegion{r, c, row_span, grid_span});
      }
      if (state.stopped || !state.step()) return false;
      std::string cell_id = shape.id + ".r" + std::to_string(r) + "c" + std::to_string(c);
      std::string story_id = record.id.empty() ? std::string()
                                               : "story:" + record.id + ":table:" + std::to_string(r) + ":" +
                                                     std::to_string(c);
      CellStory story;
      // A cell whose story is not listed is still exported, without a story and under the shape's
      // anchor.
      if (string_list_contains(story_id, story_ids)) {
        EditResult<CellStory> found = prepare_cell_story(state, cell_id, story_id, record, entry, slide, r, c);
        if (!found) return found.error();
        if (state.stopped) return false;
        story = std::move(*found);
      }
      ExportTableCell exported;
      exported.id = std::move(cell_id);
      exported.row = index;
      exported.column = column;
      exported.gridSpan = grid_span;
      exported.rowSpan = row_span;
      exported.merged = cell.merged;
      exported.mergeOrigin = origin;
      // Must read the story's anchor before the next statement moves the story away.
      exported.anchor = story.story ? story.story->anchor : shape.anchor;
      exported.story = std::move(story.story);
      std::vector<ExportTableCell>& cells = table.rows.back().cells;
      if (!state.admit(cells, std::move(exported), false)) return false;
      // Fills the admitted copy, so that paragraphs written before a limit is reached stay in the
      // table.
      if (cells.back().story) fill_cell_story(state, *cells.back().story, story, cell.text, slide, record);
    }
    return !state.stopped;
  }
};

}  // namespace

EditStatus export_table(ExportWalkState& state, ExportShape& shape, const ExportFramePayload& payload,
                        const pptx::ShapeRecord& record, const std::vector<std::string>& story_ids,
                        const pptx::ShapeSourceEntry* entry, const SlideSourceContext& slide) {
  if (!state.admit_in_place(shape.table, ExportTable{}, false)) return std::nullopt;
  TableWalk walk{state, shape, record, story_ids, entry, slide, {}};
  pptx::StoredTableContext<EditError> context;
  context.on_row = [&walk](const std::vector<int64_t>& grid, uint64_t index, pptx::TableRow&& row) {
    return walk.row(grid, index, row);
  };
  std::optional<json::Error> failed;
  if (payload.data) {
    // A table already read hands its rows over as the stream would.
    const pptx::Table& table = std::get<pptx::Table>(*payload.data);
    // Mirrors the streamed path: a row counts as delivered before it is processed, even if it then
    // stops the walk.
    for (size_t r = 0; r < table.rows.size() && !context.failure; ++r) {
      ++context.rows_delivered;
      std::variant<bool, EditError> answer = walk.row(table.grid, r, table.rows[r]);
      if (EditError* error = std::get_if<EditError>(&answer)) {
        context.failure = std::move(*error);
      } else if (!std::get<bool>(answer)) {
        break;
      }
    }
  } else {
    failed = pptx::read_stored_table(*payload.json, context);
  }
  state.table_rows_read += context.rows_delivered;
  ExportTable& table = *shape.table;
  uint64_t rows = table.rows.size();
  // With 3 exported rows, a cell in row 1 with span 5 ends up with 2. A truncated table is
  // measured by the rows it kept.
  for (ExportTableRow& row : table.rows) {
    for (ExportTableCell& cell : row.cells) {
      uint64_t left = rows > cell.row ? rows - cell.row : 1;
      uint32_t span = static_cast<uint32_t>(std::min<uint64_t>(cell.rowSpan, left));
      // The cell was charged with its span as stored; a shorter number
      // gives back the digits it no longer writes.
      state.bytes_used -= decimal_digits(cell.rowSpan) - decimal_digits(span);
      cell.rowSpan = span;
    }
  }
  if (walk.merges.overflow) {
    push_diagnostic(state, DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning, shape.anchor,
                    "The table has too many merged cells to resolve; some merge origins are left out.");
  }
  // An error raised while handling a row takes precedence over the reader's own error.
  if (context.failure) return *context.failure;
  if (failed) return EditError::deck_state(failed->message);
  return std::nullopt;
}

}  // namespace vmq::edit

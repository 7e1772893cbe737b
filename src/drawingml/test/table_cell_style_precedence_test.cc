// Which regions of a table style reach each cell, in which order, and with
// which edges. Every part of the marker style names itself in its text
// colour, its fill and each of its six borders ("FR.insideV" is the
// first-row part's inside vertical line), so one line describes where each
// setting of a cell came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "drawingml/table_cell_style/table_cell_style.h"

namespace vmq::drawingml {
namespace {

ColorValue marker(const std::string& name) {
  ColorValue c;
  c.rgb = name;
  return c;
}

TableCellBorder line(const std::string& name) {
  ShapeOutline o;
  o.color = marker(name);
  return TableCellBorder{o};
}

TableStylePart marker_part(const std::string& name) {
  TableStylePart part;
  part.text.color = marker(name);
  part.cell.fill = ShapeFill{"solid", marker(name), std::nullopt};
  TableStyleBorders& b = part.cell.borders;
  b.left = line(name + ".left");
  b.right = line(name + ".right");
  b.top = line(name + ".top");
  b.bottom = line(name + ".bottom");
  b.inside_horizontal = line(name + ".insideH");
  b.inside_vertical = line(name + ".insideV");
  return part;
}

TableStyle marker_style() {
  TableStyle s;
  s.style_id = "{MARKER}";
  s.whole_table = marker_part("W");
  s.band1_row = marker_part("B1");
  s.band2_row = marker_part("B2");
  s.first_row = marker_part("FR");
  s.last_row = marker_part("LR");
  s.first_column = marker_part("FC");
  s.last_column = marker_part("LC");
  return s;
}

// The first row's part states only its fill, text colour and left border:
// every other side must show what the earlier regions set.
TableStyle sparse_first_row_style() {
  TableStyle s = marker_style();
  TableStylePart fr;
  fr.text.color = marker("FR");
  fr.cell.fill = ShapeFill{"solid", marker("FR"), std::nullopt};
  fr.cell.borders.left = line("FR.left");
  s.first_row = fr;
  return s;
}

// Flags as letters: "fr lr fc lc br" in any order.
TableFlags flags(std::string_view text) {
  TableFlags f;
  f.first_row = text.find("fr") != std::string_view::npos;
  f.last_row = text.find("lr") != std::string_view::npos;
  f.first_col = text.find("fc") != std::string_view::npos;
  f.last_col = text.find("lc") != std::string_view::npos;
  f.band_row = text.find("br") != std::string_view::npos;
  return f;
}

std::string name_of(const std::optional<ColorValue>& c) { return c && c->rgb ? *c->rgb : "-"; }
std::string name_of(const std::optional<ShapeOutline>& o) { return o ? name_of(o->color) : "-"; }

// "fill text | left right top bottom"
std::string describe(const EffectiveCellStyle& e) {
  return name_of(e.fill ? e.fill->color : std::nullopt) + " " + name_of(e.text_color) + " | " +
         name_of(e.left) + " " + name_of(e.right) + " " + name_of(e.top) + " " + name_of(e.bottom);
}

struct Case {
  const char* flags;
  CellGridPosition at;  // row, column, rows, columns
  const char* expected;
};

void check(const TableStyle& style, const Case& c) {
  SCOPED_TRACE(testing::Message() << "flags '" << c.flags << "' cell (" << c.at.row << "," << c.at.column
                                  << ") of " << c.at.row_count << "x" << c.at.column_count);
  EXPECT_EQ(describe(resolve_table_cell_style(style, flags(c.flags), c.at)), c.expected);
}

TEST(TableCellStylePrecedence, WholeTableEdges) {
  const Case cases[] = {
      {"", {0, 0, 5, 3}, "W W | W.left W.insideV W.top W.insideH"},
      {"", {2, 1, 5, 3}, "W W | W.insideV W.insideV W.insideH W.insideH"},
      {"", {4, 2, 5, 3}, "W W | W.insideV W.right W.insideH W.bottom"},
      {"", {0, 0, 1, 1}, "W W | W.left W.right W.top W.bottom"},
      // Column banding is not a flag here: with rows unbanded an interior
      // cell gets only the whole-table part.
      {"fr", {2, 1, 5, 3}, "W W | W.insideV W.insideV W.insideH W.insideH"},
  };
  for (const Case& c : cases) check(marker_style(), c);
}

// Bands use row edges: their own top and bottom, inside verticals between
// columns.
TEST(TableCellStylePrecedence, BandedRowsAndOffsets) {
  const Case cases[] = {
      // No header row: row 0 is the first band.
      {"br", {0, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"br", {1, 1, 5, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      {"br", {4, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"br", {3, 0, 5, 3}, "B2 B2 | B2.left B2.insideV B2.top B2.bottom"},
      {"br", {3, 2, 5, 3}, "B2 B2 | B2.insideV B2.right B2.top B2.bottom"},
      // A header row shifts the bands: rows 1, 3 take band 1, rows 2, 4 band 2.
      {"fr br", {0, 1, 5, 3}, "FR FR | FR.insideV FR.insideV FR.top FR.bottom"},
      {"fr br", {1, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"fr br", {2, 1, 5, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      {"fr br", {3, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"fr br", {4, 1, 5, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      // The last row that lastRow claims is never banded.
      {"lr br", {3, 1, 5, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      {"lr br", {4, 1, 5, 3}, "LR LR | LR.insideV LR.insideV LR.top LR.bottom"},
      {"fr lr br", {3, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"fr lr br", {4, 1, 5, 3}, "LR LR | LR.insideV LR.insideV LR.top LR.bottom"},
      // Header columns do not shift row bands.
      {"fc lc br", {0, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"fc lc br", {1, 1, 5, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      // Two-row table with both header rows: no row is left to band.
      {"fr lr br", {0, 1, 2, 3}, "FR FR | FR.insideV FR.insideV FR.top FR.bottom"},
      {"fr lr br", {1, 1, 2, 3}, "LR LR | LR.insideV LR.insideV LR.top LR.bottom"},
  };
  for (const Case& c : cases) check(marker_style(), c);
}

// With one row and lastRow set nothing is banded: the whole-table part shows
// wherever lastRow is absent.
TEST(TableCellStylePrecedence, OneRowTableWithLastRowIsNotBanded) {
  TableStyle style = marker_style();
  style.last_row.reset();
  check(style, {"lr br", {0, 1, 1, 3}, "W W | W.insideV W.insideV W.top W.bottom"});
  check(style, {"br", {0, 1, 1, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"});
}

// Column parts use column edges: their own left and right, inside
// horizontals between rows.
TEST(TableCellStylePrecedence, FirstAndLastColumns) {
  const Case cases[] = {
      {"fc", {0, 0, 5, 3}, "FC FC | FC.left FC.right FC.top FC.insideH"},
      {"fc", {2, 0, 5, 3}, "FC FC | FC.left FC.right FC.insideH FC.insideH"},
      {"fc", {4, 0, 5, 3}, "FC FC | FC.left FC.right FC.insideH FC.bottom"},
      {"fc", {2, 1, 5, 3}, "W W | W.insideV W.insideV W.insideH W.insideH"},
      {"lc", {2, 2, 5, 3}, "LC LC | LC.left LC.right LC.insideH LC.insideH"},
      {"lc", {2, 0, 5, 3}, "W W | W.left W.insideV W.insideH W.insideH"},
      // Columns win over bands; the last column over the first.
      {"fc br", {2, 0, 5, 3}, "FC FC | FC.left FC.right FC.insideH FC.insideH"},
      {"fc lc", {2, 0, 5, 1}, "LC LC | LC.left LC.right LC.insideH LC.insideH"},
  };
  for (const Case& c : cases) check(marker_style(), c);
}

// Row parts win over column parts at the corners, the last row over the
// first.
TEST(TableCellStylePrecedence, CornerCells) {
  const Case cases[] = {
      {"fr fc", {0, 0, 5, 2}, "FR FR | FR.left FR.insideV FR.top FR.bottom"},
      {"fr lc", {0, 1, 5, 2}, "FR FR | FR.insideV FR.right FR.top FR.bottom"},
      {"lr fc", {4, 0, 5, 2}, "LR LR | LR.left LR.insideV LR.top LR.bottom"},
      {"lr lc br", {4, 1, 5, 2}, "LR LR | LR.insideV LR.right LR.top LR.bottom"},
      {"fr lr fc lc br", {0, 0, 1, 1}, "LR LR | LR.left LR.right LR.top LR.bottom"},
      {"fr lr", {0, 1, 1, 3}, "LR LR | LR.insideV LR.insideV LR.top LR.bottom"},
  };
  for (const Case& c : cases) check(marker_style(), c);
}

// Where the row part says nothing, the column part (and before it the
// whole table) shows through, side by side.
TEST(TableCellStylePrecedence, CornerFallsBackWhereTheRowPartIsSilent) {
  TableStyle style = sparse_first_row_style();
  TableStylePart first_column = *style.first_column;
  first_column.text.bold = true;
  first_column.text.italic = true;
  style.first_column = first_column;
  TableStylePart first_row = *style.first_row;
  first_row.text.bold = false;
  style.first_row = first_row;

  const EffectiveCellStyle e = resolve_table_cell_style(style, flags("fr fc"), {0, 0, 5, 2});
  EXPECT_EQ(describe(e), "FR FR | FR.left FC.right FC.top FC.insideH");
  EXPECT_EQ(e.bold, false);
  EXPECT_EQ(e.italic, true);

  // Without the first column, the whole-table part shows through.
  check(style, {"fr", {0, 0, 5, 2}, "FR FR | FR.left W.insideV W.top W.insideH"});
  // One-row table with both header rows: the sparse first row loses
  // everything it shares with the last row.
  check(style, {"fr lr", {0, 0, 1, 2}, "LR LR | LR.left LR.insideV LR.top LR.bottom"});
}

TEST(TableCellStylePrecedence, AbsentPartsAreSkipped) {
  TableStyle style = marker_style();
  style.band2_row.reset();
  style.first_row.reset();
  check(style, {"fr br", {0, 1, 5, 3}, "W W | W.insideV W.insideV W.top W.insideH"});
  check(style, {"fr br", {2, 1, 5, 3}, "W W | W.insideV W.insideV W.insideH W.insideH"});
  check(style, {"fr br", {1, 1, 5, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"});

  TableStyle empty;
  EXPECT_EQ(resolve_table_cell_style(empty, flags("fr lr fc lc br"), {0, 0, 3, 3}), EffectiveCellStyle{});
}

// Degenerate grids and indices never fail. An empty grid counts position 0
// as the last; the largest index does not wrap around.
TEST(TableCellStylePrecedence, DegenerateGrids) {
  constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
  const Case cases[] = {
      {"", {0, 0, 0, 0}, "W W | W.left W.right W.top W.bottom"},
      {"fr lr fc lc br", {0, 0, 0, 0}, "FR FR | FR.left FR.right FR.top FR.bottom"},
      {"", {max, max, max, max}, "W W | W.insideV W.right W.insideH W.bottom"},
      {"lr lc", {max - 1, max - 1, max, max}, "LR LR | LR.insideV LR.right LR.top LR.bottom"},
      {"fc", {max - 1, 0, max, max}, "FC FC | FC.left FC.right FC.insideH FC.bottom"},
      {"br", {max - 1, 1, max, 3}, "B1 B1 | B1.insideV B1.insideV B1.top B1.bottom"},
      {"br", {max - 2, 1, max, 3}, "B2 B2 | B2.insideV B2.insideV B2.top B2.bottom"},
      // Outside the grid: only what the indices select.
      {"fr lr fc lc br", {7, 5, 5, 3}, "W W | W.insideV W.right W.insideH W.bottom"},
  };
  for (const Case& c : cases) check(marker_style(), c);
}

}  // namespace
}  // namespace vmq::drawingml

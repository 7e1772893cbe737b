// Laying a style part, or a cell's own formatting, over an effective cell
// style: border merging, the choice of outer or inside borders by edge,
// whole-fill replacement and the text settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "drawingml/table_cell_style/table_cell_style.h"

namespace vmq::drawingml {
namespace {

ColorValue rgb(const std::string& hex) {
  ColorValue c;
  c.rgb = hex;
  return c;
}

ShapeOutline line_of(const std::string& hex) {
  ShapeOutline o;
  o.color = rgb(hex);
  return o;
}

std::string describe(const std::optional<ShapeOutline>& side) {
  if (!side) return "-";
  return side->color && side->color->rgb ? *side->color->rgb : "?";
}

TEST(TableCellStyleOverlay, MergeCellBorder) {
  struct Case {
    const char* name;
    std::optional<ShapeOutline> before;
    std::optional<TableCellBorder> border;
    const char* after;
  };
  const Case cases[] = {
      {"absent keeps no line", std::nullopt, std::nullopt, "-"},
      {"absent keeps a line", line_of("AAAAAA"), std::nullopt, "AAAAAA"},
      {"none clears a line", line_of("AAAAAA"), TableCellBorder{}, "-"},
      {"none on no line", std::nullopt, TableCellBorder{}, "-"},
      {"line on no line", std::nullopt, TableCellBorder{line_of("BBBBBB")}, "BBBBBB"},
      {"line replaces a line", line_of("AAAAAA"), TableCellBorder{line_of("BBBBBB")}, "BBBBBB"},
  };
  for (const Case& c : cases) {
    std::optional<ShapeOutline> side = c.before;
    merge_cell_border(side, c.border);
    EXPECT_EQ(describe(side), c.after) << c.name;
  }
}

TEST(TableCellStyleOverlay, LineReplacesTheWholeOutline) {
  ShapeOutline before = line_of("AAAAAA");
  before.width = 38100;
  before.style = "dash";
  before.tail_end = LineEnd{"triangle", "lg", std::nullopt};
  ShapeOutline after;
  after.width = 12700;

  std::optional<ShapeOutline> side = before;
  merge_cell_border(side, TableCellBorder{after});
  EXPECT_EQ(side, after);  // no colour, dash or line end survives
}

// Each side takes the outer border when its edge is set, else the inside
// line that runs across that side.
TEST(TableCellStyleOverlay, EdgesPickOuterOrInsideBorders) {
  TableCellStyle cell;
  cell.borders.left = TableCellBorder{line_of("L")};
  cell.borders.right = TableCellBorder{line_of("R")};
  cell.borders.top = TableCellBorder{line_of("T")};
  cell.borders.bottom = TableCellBorder{line_of("B")};
  cell.borders.inside_horizontal = TableCellBorder{line_of("H")};
  cell.borders.inside_vertical = TableCellBorder{line_of("V")};

  for (int mask = 0; mask < 16; ++mask) {
    const CellEdges edges{.left = (mask & 1) != 0, .right = (mask & 2) != 0, .top = (mask & 4) != 0,
                          .bottom = (mask & 8) != 0};
    EffectiveCellStyle effective;
    table_part_cell_style(effective, cell, edges);
    EXPECT_EQ(describe(effective.left), edges.left ? "L" : "V") << mask;
    EXPECT_EQ(describe(effective.right), edges.right ? "R" : "V") << mask;
    EXPECT_EQ(describe(effective.top), edges.top ? "T" : "H") << mask;
    EXPECT_EQ(describe(effective.bottom), edges.bottom ? "B" : "H") << mask;
  }
}

// An outer border that the part leaves absent does not fall back to its
// inside line: the side keeps what it had.
TEST(TableCellStyleOverlay, AbsentOuterBorderKeepsTheSide) {
  EffectiveCellStyle effective;
  effective.left = line_of("OLD");
  effective.top = line_of("OLD");
  TableCellStyle cell;
  cell.borders.inside_vertical = TableCellBorder{line_of("V")};
  cell.borders.inside_horizontal = TableCellBorder{};  // "none"

  table_part_cell_style(effective, cell, CellEdges{.left = true, .right = false, .top = false, .bottom = true});
  EXPECT_EQ(describe(effective.left), "OLD");
  EXPECT_EQ(describe(effective.right), "V");
  EXPECT_EQ(describe(effective.top), "-");     // inside "none" cleared it
  EXPECT_EQ(describe(effective.bottom), "-");  // outer absent, nothing before
}

TEST(TableCellStyleOverlay, FillIsReplacedWhole) {
  GradientFill gradient{"linear", 90.0, {GradientStop{0, rgb("000000")}}};
  const ShapeFill previous{"gradient", rgb("111111"), gradient};
  const ShapeFill solid{"solid", rgb("222222"), std::nullopt};

  EffectiveCellStyle effective;
  effective.fill = previous;
  table_part_cell_style(effective, TableCellStyle{}, CellEdges{});
  EXPECT_EQ(effective.fill, previous) << "no fill keeps the current one";

  TableCellStyle cell;
  cell.fill = solid;
  table_part_cell_style(effective, cell, CellEdges{});
  EXPECT_EQ(effective.fill, solid) << "nothing of the gradient survives";

  cell.fill = ShapeFill{"none", std::nullopt, std::nullopt};
  table_part_cell_style(effective, cell, CellEdges{});
  EXPECT_EQ(effective.fill, cell.fill) << "a stated no-fill is a fill too";
}

TEST(TableCellStyleOverlay, TextSettingsOverrideOnlyWhatThePartStates) {
  EffectiveCellStyle effective;
  effective.bold = true;
  effective.italic = true;
  effective.text_color = rgb("AAAAAA");
  const EffectiveCellStyle before = effective;

  apply_table_style_part(effective, std::nullopt, CellEdges{});
  EXPECT_EQ(effective, before) << "absent part";

  apply_table_style_part(effective, TableStylePart{}, CellEdges{});
  EXPECT_EQ(effective, before) << "part that states nothing";

  TableStylePart part;
  part.text.bold = false;
  apply_table_style_part(effective, part, CellEdges{});
  EXPECT_EQ(effective.bold, false) << "false overrides true";
  EXPECT_EQ(effective.italic, true);
  EXPECT_EQ(effective.text_color, rgb("AAAAAA"));

  part = TableStylePart{};
  ColorValue themed;
  themed.theme_color = "accent2";
  themed.luminance_modulation = 0.75;
  part.text.color = themed;
  apply_table_style_part(effective, part, CellEdges{});
  EXPECT_EQ(effective.text_color, themed) << "the colour is copied whole";
  EXPECT_EQ(effective.bold, false);
}

// How the renderer lays a cell's own formatting over its style: all four
// edges set, no inside borders, so only the cell's own four sides count.
TEST(TableCellStyleOverlay, CellOwnFormattingWins) {
  EffectiveCellStyle effective;
  effective.fill = ShapeFill{"solid", rgb("STYLE"), std::nullopt};
  effective.left = line_of("STYLE");
  effective.right = line_of("STYLE");
  effective.top = line_of("STYLE");
  effective.bottom = line_of("STYLE");
  effective.bold = true;

  TableCellStyle own;
  own.fill = ShapeFill{"solid", rgb("OWN"), std::nullopt};
  own.borders.left = TableCellBorder{line_of("OWN")};
  own.borders.bottom = TableCellBorder{};  // the cell says: no line here
  table_part_cell_style(effective, own, CellEdges{.left = true, .right = true, .top = true, .bottom = true});

  EXPECT_EQ(effective.fill->color, rgb("OWN"));
  EXPECT_EQ(describe(effective.left), "OWN");
  EXPECT_EQ(describe(effective.right), "STYLE");
  EXPECT_EQ(describe(effective.top), "STYLE");
  EXPECT_EQ(describe(effective.bottom), "-");
  EXPECT_EQ(effective.bold, true) << "cell formatting carries no text settings";
}

}  // namespace
}  // namespace vmq::drawingml

// The deck's table styles: named formatting schemes that tables select by
// style id. A style formats up to seven regions; each region's part holds
// text settings and cell settings (a fill and six border edges).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "drawingml/model/color_value.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"

namespace vmq::drawingml {

// An edge the part states: no line (monostate, tag "none") or a line.
struct TableCellBorder : std::variant<std::monostate, ShapeOutline> {
  using variant::variant;
  bool is_none() const { return index() == 0; }
};

// Unset edges say nothing; "none" says there is no line.
struct TableStyleBorders {
  std::optional<TableCellBorder> left;
  std::optional<TableCellBorder> right;
  std::optional<TableCellBorder> top;
  std::optional<TableCellBorder> bottom;
  std::optional<TableCellBorder> inside_horizontal;
  std::optional<TableCellBorder> inside_vertical;

  bool operator==(const TableStyleBorders&) const = default;
};

struct TableTextStyle {
  std::optional<bool> bold;  // unset: the part says nothing
  std::optional<bool> italic;
  std::optional<ColorValue> color;

  bool operator==(const TableTextStyle&) const = default;
};

struct TableCellStyle {
  std::optional<ShapeFill> fill;
  TableStyleBorders borders;

  bool operator==(const TableCellStyle&) const = default;
};

struct TableStylePart {
  TableTextStyle text;
  TableCellStyle cell;

  bool operator==(const TableStylePart&) const = default;
};

struct TableStyle {
  std::string style_id;
  std::optional<std::string> style_name;
  std::optional<TableStylePart> whole_table;
  std::optional<TableStylePart> band1_row;
  std::optional<TableStylePart> band2_row;
  std::optional<TableStylePart> first_row;
  std::optional<TableStylePart> last_row;
  std::optional<TableStylePart> first_column;
  std::optional<TableStylePart> last_column;

  bool operator==(const TableStyle&) const = default;
};

// Ids need not be unique, and the default need not name a listed style.
struct TableStyleList {
  std::optional<std::string> default_style_id;
  std::vector<TableStyle> styles;

  bool empty() const { return !default_style_id && styles.empty(); }
  bool operator==(const TableStyleList&) const = default;
};

}  // namespace vmq::drawingml

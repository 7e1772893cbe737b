// The table styles a package defines, as far as the loader reads them, and
// the built-in styles that stand in for ids a deck uses without defining.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vmq::pptx::load {

// Text settings of one style part ("tcTxStyle"): on/off values as written
// ("1", "true", "on" / "0", "false", "off"); anything else is none.
struct TableStyleText {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> scheme_color;  // the "val" of a "schemeClr"
  std::optional<std::string> rgb_color;     // the "val" of an "srgbClr"
  bool operator==(const TableStyleText&) const = default;
};

// One side of a cell border: none given, explicitly empty, or a line.
enum class BorderKind { Absent, None, Line };

struct TableStyleBorders {
  BorderKind left = BorderKind::Absent;
  BorderKind right = BorderKind::Absent;
  BorderKind top = BorderKind::Absent;
  BorderKind bottom = BorderKind::Absent;
  BorderKind inside_horizontal = BorderKind::Absent;
  BorderKind inside_vertical = BorderKind::Absent;
  bool operator==(const TableStyleBorders&) const = default;
};

struct TableStylePart {
  TableStyleText text;
  TableStyleBorders borders;
  // The local name of the first fill element of "tcStyle"/"fill" that names
  // a fill ("solidFill", "noFill", ...); pattern fills are skipped.
  std::optional<std::string> fill_kind;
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

struct TableStyleList {
  std::optional<std::string> default_style_id;
  std::vector<TableStyle> styles;
  bool operator==(const TableStyleList&) const = default;
};

}  // namespace vmq::pptx::load

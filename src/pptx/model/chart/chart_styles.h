// The small styling records of a chart: text properties, lines, markers,
// the chart background fill, the legend and the plot area's manual layout.
// An absent optional field means "this level does not set it"; levels are
// merged field by field when a chart is drawn.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vmq::pptx {

struct ChartTextProperties {
  std::optional<std::string> font;
  std::optional<double> size_pt;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> color;
  std::optional<double> spacing_pt;

  bool operator==(const ChartTextProperties&) const = default;
};

struct ChartLine {
  bool none = false;  // the line is switched off
  std::optional<std::string> color;
  std::optional<double> width_emu;

  bool operator==(const ChartLine&) const = default;
};

struct ChartMarker {
  std::optional<std::string> symbol;
  std::optional<double> size;
  std::optional<std::string> color;

  bool operator==(const ChartMarker&) const = default;
};

// The chart area's fill; alternatives in tag order "none", "solid",
// "pattern", "gradient", "unsupported".
struct ChartFillNone {
  bool operator==(const ChartFillNone&) const = default;
};
struct ChartFillSolid {
  std::string color;
  bool operator==(const ChartFillSolid&) const = default;
};
struct ChartFillPattern {
  std::optional<std::string> foreground;
  std::optional<std::string> background;
  bool operator==(const ChartFillPattern&) const = default;
};
struct ChartFillGradient {
  std::vector<std::string> colors;
  bool operator==(const ChartFillGradient&) const = default;
};
struct ChartFillUnsupported {
  bool operator==(const ChartFillUnsupported&) const = default;
};

struct ChartFill
    : std::variant<ChartFillNone, ChartFillSolid, ChartFillPattern, ChartFillGradient, ChartFillUnsupported> {
  using variant::variant;
};

struct ChartLegend {
  std::optional<std::string> position;
  bool visible = false;
  bool overlay = false;
  std::optional<ChartTextProperties> text;

  bool operator==(const ChartLegend&) const = default;
};

// Fractions of the chart space.
struct ChartManualLayout {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool operator==(const ChartManualLayout&) const = default;
};

}  // namespace vmq::pptx

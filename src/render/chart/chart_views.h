// The read-only views of one chart that chart drawing works on: axes,
// series with their resolved data-label settings and point overrides, plot
// groups, and the whole chart. Series data (categories, values) is borrowed
// from the chart model, which outlives the views; small texts are copied.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_space.h"

namespace vmq::render::chart {

// Text settings of one level; unset fields leave the decision to the next.
struct TextPropsView {
  std::optional<double> size_pt;
  std::optional<double> spacing_pt;
  std::optional<std::string> font;
  std::optional<std::string> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
};

TextPropsView text_props_view(const std::optional<pptx::ChartTextProperties>& props);
// Each field of `near` when it is set, else that of `far`.
TextPropsView text_over(const TextPropsView& near, const TextPropsView& far);

struct LineView {
  std::optional<double> width_emu;
  std::optional<std::string> color;
  bool none = false;
};

std::optional<LineView> line_view(const std::optional<pptx::ChartLine>& line);

enum class AxisKind : uint8_t { category = 0, value = 1, date = 2, series = 3 };

struct ChartAxisLayout {
  std::optional<double> min, max, logarithmic_base, major_unit, minor_unit;
  TextPropsView text;
  std::optional<LineView> major_gridline_line, minor_gridline_line, line;
  std::optional<std::string> id, major_tick_mark, minor_tick_mark, cross_between, number_format, position, title;
  bool reversed = false;
  bool major_gridlines = false;
  bool minor_gridlines = false;
  bool hidden = false;
  bool tick_labels_off = false;  // tick labels "none": lines and marks stay
  AxisKind kind = AxisKind::category;
};

struct ChartDataLabelStyle {
  TextPropsView text;
  std::optional<std::string> separator, position, number_format;
  bool show_value = false;
  bool show_category_name = false;
  bool show_series_name = false;
  bool show_percent = false;
  bool show_legend_key = false;
  bool show_bubble_size = false;
};

struct ChartPointLayout {
  std::optional<uint64_t> index;
  std::optional<double> explosion;
  std::optional<std::string> color;  // absent for entries made only for a label
  std::optional<ChartDataLabelStyle> labels;
  std::optional<std::string> label_text;
  const std::vector<pptx::ChartLabelRun>* label_runs = nullptr;
};

// Marker symbol codes.
inline constexpr uint8_t kMarkerAuto = 0, kMarkerNone = 1, kMarkerCircle = 2, kMarkerDash = 3, kMarkerDiamond = 4,
                         kMarkerDot = 5, kMarkerPlus = 6, kMarkerSquare = 7, kMarkerStar = 8, kMarkerTriangle = 9,
                         kMarkerX = 10, kMarkerUnknown = 255;

struct ChartMarkerView {
  std::optional<double> size;  // points
  uint8_t symbol = kMarkerUnknown;
};

struct ChartSeriesLayout {
  std::optional<ChartMarkerView> marker;
  std::optional<ChartDataLabelStyle> labels;
  std::optional<LineView> line;
  std::vector<ChartPointLayout> points;
  std::span<const std::string> categories;
  std::span<const double> values;  // a missing value is NaN
  std::span<const double> x_values;
  std::span<const double> bubble_sizes;
  const std::string* name = nullptr;
  std::string color;  // as stored: may be empty or lack the "#"
  std::optional<std::string> grouping;
  bool smooth = false;
};

struct ChartPlotGroupLayout {
  std::optional<double> overlap, gap_width, hole_size, first_slice_angle, bubble_scale;
  std::vector<ChartSeriesLayout> series;
  std::vector<std::string> axis_ids;
  std::optional<std::string> chart_type, grouping, scatter_style, radar_style, size_represents;
  bool vary_colors = false;
  bool hi_low_lines = false;
  bool up_down_bars = false;
  std::optional<bool> wireframe, marker;
};

enum class FillKind : uint8_t { none, solid, pattern, gradient, unsupported };

struct ChartFillView {
  FillKind kind = FillKind::none;
  std::string solid;
  std::optional<std::string> foreground, background;
  std::vector<std::string> gradient;
};

struct ChartLayout {
  TextPropsView text, title_text, legend_text;
  std::optional<pptx::ChartManualLayout> plot_layout;
  std::optional<double> value_min, value_max;
  ChartFillView fill;
  std::vector<ChartSeriesLayout> series;
  std::vector<ChartPlotGroupLayout> plot_groups;
  std::vector<ChartAxisLayout> axes;
  std::optional<std::string> legend_position;
  bool legend_visible = false;
  bool legend_overlay = false;
  std::string chart_type;
  std::optional<std::string> title, category_axis_title, value_axis_title;
};

ChartAxisLayout prepare_chart_axis(const pptx::ChartAxis& axis);
ChartSeriesLayout prepare_chart_series(const pptx::ChartSeries& series, const pptx::ChartDataLabels* group_labels);

// Merged label settings of up to four levels, highest priority first;
// absent when no level is given or the deciding level deletes the labels.
std::optional<ChartDataLabelStyle> resolve_data_labels(const pptx::ChartDataLabels* s1,
                                                       const pptx::ChartDataLabels* s2,
                                                       const pptx::ChartDataLabels* s3,
                                                       const pptx::ChartDataLabels* s4);

// The unsigned index of a point, when the number is a valid one.
std::optional<uint64_t> point_index(std::optional<double> index);

// Axis lookups among the chart's axis layouts.
struct GroupValueAxes {
  const ChartAxisLayout* x_value = nullptr;  // scatter and bubble only
  const ChartAxisLayout* value = nullptr;
};
GroupValueAxes value_axes_for_group(std::span<const ChartAxisLayout> axes, const std::string& chart_type,
                                    const std::optional<std::string>& group_type,
                                    std::span<const std::string> axis_ids);
const ChartAxisLayout* category_axis_for_ids(std::span<const ChartAxisLayout> axes,
                                             std::span<const std::string> axis_ids);
const ChartAxisLayout* secondary_value_axis(const ChartLayout& chart, bool bar_groups);

// The chart's view as the frame route builds it: text views (the minor
// font filling an unset chart font), series, groups (with the group label
// default of groups that show labels), axes, legend, fill and titles.
ChartLayout build_chart_layout(const pptx::ChartSpace& space, const std::string& minor_font);

}  // namespace vmq::render::chart

/*
 * Turns a chart's axis settings into draw operations: gridlines, tick marks, labels, axis lines
 * and titles, plus marker shapes and the anchors of point labels. Value axes compute their ticks,
 * measure the labels, thin what would collide and then emit. Category labels take two passes:
 * fit_category_labels picks the stride and the turn for a plot rectangle, and the drawing routines
 * read that result back from plot.category_fit, so it has to be stored there first. Measuring and
 * drawing share axis_text_style, which keeps the widths comparable. Loops over ticks and category
 * labels stop once context.can_draw() turns false.
 */
#include "render/chart/axes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/chart/data_labels.h"
#include "render/chart/lookups.h"
#include "render/chart/number_format.h"
#include "text/support/unicode.h"

namespace vmq::render::chart {

namespace {

constexpr std::string_view kGridColor = "#D9D9D9";
constexpr std::string_view kAxisColor = "#666666";

struct AxisLineStyle {
  bool drawn = true;
  std::string color{kAxisColor};
  double width = 1;
};

AxisLineStyle axis_line_style(const ChartAxisLayout* axis) {
  AxisLineStyle style;
  if (axis == nullptr || !axis->line) return style;
  const LineView& line = *axis->line;
  if (line.none) style.drawn = false;
  if (line.color) style.color = *line.color;
  // 9525 EMU make one pixel at 96 dpi. A stored 12700 gives 1.33, while 3175 would give 0.33 and
  // is raised to 1. A non-finite width leaves the default of 1.
  if (line.width_emu && std::isfinite(*line.width_emu)) style.width = std::clamp(*line.width_emu / 9525, 1.0, 16.0);
  return style;
}

void axis_line(ChartDrawContext& context, const AxisLineStyle& style, double x1, double y1, double x2, double y2) {
  if (style.drawn) emit_line(context, x1, y1, x2, y2, style.color, style.width);
}

bool line_switched_off(const std::optional<LineView>& line) { return line && line->none; }

bool is_white_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t pos = start;
    const char32_t c = text::next_code_point(text, pos);
    // Stopping when pos has not moved keeps the loop finite even if the decoder does not advance.
    if (!is_white_space(c) || pos <= start) break;
    start = pos;
  }
  text.remove_prefix(start);
  // Trailing: scan forward, remembering where the last non-space ended.
  size_t end = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = text::next_code_point(text, pos);
    if (pos <= at) pos = at + 1;
    if (!is_white_space(c)) end = pos;
  }
  return text.substr(0, end);
}

constexpr double kSin45 = 0.70710678118654752;
// Labels measured to fit one plot's categories; beyond, the fit is decided.
constexpr uint64_t kMaxFitMeasures = 4096;

// The smallest of 1, 2, 5, 10, 20, 50, ... whose multiple of `spacing`
// reaches `need`, so thinned ticks stay on round values.
uint64_t round_stride(double spacing, double need) {
  // The negated comparisons also catch NaN, which ends up with stride 1. For a spacing of 8 and a
  // need of 30, strides 1 and 2 reach 8 and 16, and 5 reaches 40, so every fifth tick is kept.
  if (!(spacing > 0) || !(need > spacing)) return 1;
  for (uint64_t scale = 1; scale <= 1'000'000'000; scale *= 10) {
    for (uint64_t m : {1, 2, 5}) {
      if (static_cast<double>(m * scale) * spacing >= need) return m * scale;
    }
  }
  return 1;
}

// Every k-th label where each takes `pitch` along the axis and needs `need`.
uint64_t label_stride(double pitch, double need) {
  if (!(pitch > 0) || !(need > pitch)) return 1;
  // A pitch of 10 and a need of 17 give ceil(1.7) = 2. The cap on the next line keeps a huge or
  // infinite quotient from overflowing the integer cast.
  const double k = std::ceil(need / pitch);
  return k < 1e9 ? static_cast<uint64_t>(k) : 1'000'000'000;
}

// Families whose categories are labelled along the plot's edge.
bool labels_categories(std::string_view type) {
  for (std::string_view other : {"pie", "ofPie", "doughnut", "radar", "scatter", "bubble", "surface"}) {
    if (type == other) return false;
  }
  return true;
}

std::string joined_lines(std::string_view text) {
  std::string out;
  for (const std::string& line : label_lines(text)) {
    if (line.empty()) continue;
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

// Keeps the ticks on multiples of `stride` steps (every `stride`-th from
// the first when the ticks are not on whole steps).
std::vector<size_t> kept_ticks(const std::vector<double>& ticks, double step, uint64_t stride) {
  std::vector<size_t> kept;
  for (size_t k = 0; k < ticks.size(); ++k) {
    const double m = ticks[k] / step;
    // The tolerance absorbs division error: 0.3 / 0.1 gives 2.9999999999999996 and still counts as
    // step 3. A zero step makes m infinite or NaN, and the position k then serves as the index.
    const bool on_steps = std::isfinite(m) && std::fabs(m) < 1e15 && std::fabs(m - std::round(m)) < 1e-6;
    // Counting steps from zero, not from the first tick, keeps zero itself whenever it is a tick.
    // Ticks from -30 to 50 in steps of 10 with stride 2 leave -20, 0, 20 and 40.
    const uint64_t index = on_steps ? static_cast<uint64_t>(std::llabs(std::llround(m))) : k;
    if (stride == 1 || index % stride == 0) kept.push_back(k);
  }
  return kept;
}

}  // namespace

bool category_labels_shown(const ChartPlotInput& plot) {
  return !(plot.category_axis && (plot.category_axis->hidden || plot.category_axis->tick_labels_off));
}

bool value_labels_shown(const ChartAxisLayout* axis) { return !(axis && (axis->hidden || axis->tick_labels_off)); }

// The stride is found first, from the line height alone; then the labels that survive it are
// measured to decide on turning. The result depends on the size of the rectangle, so a fit made
// for one size does not hold for another.
CategoryLabelFit fit_category_labels(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  CategoryLabelFit fit;
  const uint64_t n = plot.category_count();
  if (n == 0 || !labels_categories(plot.chart_type) || !category_labels_shown(plot)) return fit;
  const ChartTextStyle style = axis_text_style(plot);
  const double s = style.size;
  const double line = 1.2 * s;
  const double pitch = (plot.chart_type == "bar" ? r.h : r.w) / static_cast<double>(n);
  if (plot.chart_type == "bar") {
    // Beside horizontal bars the labels lie under each other, so one line height per label is
    // enough and no width is measured.
    fit.every = label_stride(pitch, line);
    return fit;
  }
  // Turned lines stand one line height apart across their direction.
  fit.every = label_stride(pitch, line / kSin45);
  double widest_line = 0, widest_joined = 0;
  uint64_t measured = 0;
  // Walks just the labels that the stride keeps. The cap counts measured pieces, not categories,
  // so a label of three lines uses up three.
  for (uint64_t i = 0; i < n && measured < kMaxFitMeasures; i += fit.every) {
    const std::string text = category_text(plot.series, i);
    for (const std::string& piece : label_lines(text)) {
      if (piece.empty()) continue;
      widest_line = std::max(widest_line, text_width_or_estimate(context.sink, piece, style));
      ++measured;
    }
    // Turning joins a label's lines into one, which can be wider than each of them. Without a line
    // feed the joined text is the piece already measured.
    if (text.find('\n') != std::string::npos) {
      widest_joined = std::max(widest_joined, plain_text_width(joined_lines(text), s, style.letter_spacing));
    }
  }
  const double gap = 0.3 * s;
  // At size 10 the gap is 3. A widest line of 40 needs 43, which does not fit a pitch of 25 at
  // stride 1 but does fit the 50 that stride 2 offers.
  if (widest_line + gap <= pitch * static_cast<double>(fit.every)) return fit;
  fit.turned = true;
  fit.widest = std::max(widest_line, widest_joined);
  return fit;
}

// A box of width w and height h turned by 45 degrees is (w + h) * sin 45 high. With a widest label
// of 60 at size 10 that is 72 * 0.707 = 50.9, and 40.9 remain after one text size is taken off.
// Short labels end at zero.
double turned_labels_extra_bottom(const ChartPlotInput& plot, const CategoryLabelFit& fit) {
  if (!fit.turned) return 0;
  const double s = axis_text_style(plot).size;
  return std::max((fit.widest + 1.2 * s) * kSin45 - s, 0.0);
}

void draw_category_label(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r, uint64_t i,
                         double centre, double width, const ChartTextStyle& style) {
  const double s = style.size;
  const double top = r.y + r.h + 0.6 * s + 7;
  const std::string text = category_text(plot.series, i);
  if (!plot.category_fit.turned) {
    const std::vector<std::string> lines = label_lines(text);
    for (size_t k = 0; k < lines.size(); ++k) {
      // Each line sits 1.2 * s below the one before. Empty lines are emitted too and k counts
      // them, so a blank line in the middle keeps its height.
      emit_text(context, lines[k], centre - width / 2, top + 0.75 * s + static_cast<double>(k) * 1.2 * s, width,
                style, TextAlign::centered, 0);
    }
    return;
  }
  // One line turned 45 degrees up to the right, rotated about its box's
  // centre, so that its right end ends at the category and its top corner
  // just under the axis.
  const std::string one = joined_lines(text);
  if (one.empty()) return;
  const double w = text_width_or_estimate(context.sink, one, style);
  const double h = 1.2 * s;
  // The right end lies kSin45 * w / 2 to the right of the turned box's centre, so moving the
  // centre left by as much puts that end at the category. For w = 60 and h = 12, cx is 21.2 left
  // of the category and cy is 25.5 below top.
  const double cx = centre - kSin45 * w / 2;
  const double cy = top + kSin45 * (w + h) / 2;
  emit_text(context, one, cx - w / 2, cy + 0.35 * s, w, style, TextAlign::left, -45);
}

// Returns at least one entry: empty text gives a single empty line, and a trailing feed adds an
// empty one at the end. Callers decide what a blank line means; joined_lines drops it, while flat
// labels keep its place.
std::vector<std::string> label_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t feed = text.find('\n', start);
    lines.emplace_back(trim_white_space(text.substr(start, feed == std::string_view::npos ? feed : feed - start)));
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

std::string tick_label(double t, const std::optional<std::string>& number_format, bool percent) {
  if (number_format) {
    if (auto text = format_number_code(t, *number_format)) return *text;
  }
  return percent ? percent_text(t) : number_text(t);
}

ChartTextStyle value_axis_style(const ChartPlotInput& plot) {
  const TextPropsView view = plot.value_axis ? text_over(plot.value_axis->text, plot.chart_text) : plot.chart_text;
  return chart_text_style(view, 10, 400);
}

// Fitting, the extra room at the bottom and the drawing all take their style from here. A
// different size in one of them would make labels overlap or outgrow the reserved room.
ChartTextStyle axis_text_style(const ChartPlotInput& plot) {
  const TextPropsView view =
      plot.category_axis ? text_over(plot.category_axis->text, plot.chart_text) : plot.chart_text;
  return chart_text_style(view, 10, 400);
}

// Emits in a fixed order: minor gridlines, then for each kept tick its gridline, label and mark,
// then the axis lines and last the titles. A plot on the secondary axis stops after its own line,
// which leaves the category line and the titles to a plot that is not secondary.
void draw_value_axis(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const bool horizontal = plot.chart_type == "bar";
  const ValueAxisRange range = plot_group_value_range(plot);
  const ChartAxisLayout* a = plot.value_axis;
  const bool secondary = plot.secondary;
  bool major = true, minor = false, hidden = false;
  std::optional<std::string> number_format;
  if (a != nullptr) {
    major = a->major_gridlines && !line_switched_off(a->major_gridline_line);
    minor = a->minor_gridlines && !line_switched_off(a->minor_gridline_line);
    hidden = a->hidden;
    number_format = a->number_format;
  }
  const ChartTextStyle style = value_axis_style(plot);
  const double s = style.size;
  const double g = 0.6 * s + 7;
  // base is the plot edge that carries the axis, and direction points away from the plot: -1 for a
  // left axis, 1 for a bottom one, since y grows downwards.
  double base, direction;
  if (!horizontal) {
    base = secondary ? r.x + r.w : r.x;
    direction = secondary ? 1 : -1;
  } else {
    base = secondary ? r.y : r.y + r.h;
    direction = secondary ? -1 : 1;
  }
  auto pixel = [&](double t) {
    return horizontal ? value_to_x(range, r.x, r.w, t) : value_to_y(range, r.y, r.h, t);
  };
  auto across = [&](double p, std::string_view color, double width) {
    if (horizontal) emit_line(context, p, r.y, p, r.y + r.h, color, width);
    else emit_line(context, r.x, p, r.x + r.w, p, color, width);
  };
  // The flag alone draws no minor gridlines; a stored minor unit has to give their distance.
  if (a != nullptr && minor && a->minor_unit) {
    for (double t : axis_tick_values(range, true, a->minor_unit)) across(pixel(t), kGridColor, 0.25);
  }
  const bool override_step = a != nullptr && a->major_unit;
  const std::vector<double> ticks = axis_tick_values(range, override_step, override_step ? a->major_unit : std::nullopt);
  const bool labelled = !hidden && value_labels_shown(a);
  std::vector<std::string> texts(ticks.size());
  std::vector<double> widths(ticks.size(), 0);
  double widest_label = 0;
  if (labelled) {
    for (size_t k = 0; k < ticks.size(); ++k) {
      texts[k] = tick_label(ticks[k], number_format, range.percent);
      widths[k] = text_width_or_estimate(context.sink, texts[k], style);
      widest_label = std::max(widest_label, widths[k]);
    }
  }
  // Automatic ticks too close for their labels are thinned to round
  // multiples of the step, gridlines with them; a stored unit is kept.
  uint64_t stride = 1;
  // Two ticks or fewer are left as they are. Logarithmic ranges are skipped because their ticks
  // are not evenly spaced multiples of one step.
  if (labelled && !override_step && !range.log && ticks.size() > 2) {
    const double spacing = std::fabs(pixel(ticks[1]) - pixel(ticks[0]));
    // Labels beside a vertical axis collide by height, those along a horizontal one by width. At
    // size 10 a vertical axis needs 12 per label, so ticks 5 pixels apart get stride 5, the first
    // that reaches it with 25.
    stride = round_stride(spacing, horizontal ? widest_label + 0.6 * s : 1.2 * s);
  }
  const std::vector<size_t> kept = kept_ticks(ticks, range.step, stride);
  double widest = 0;
  for (size_t j = kept.size(); j-- > 0;) {
    // Leaves the whole function, so the axis lines and titles are dropped as well.
    if (!context.can_draw()) return;
    const size_t k = kept[j];
    const double t = ticks[k];
    const double p = pixel(t);
    if (major) across(p, kGridColor, 0.5);
    // A hidden axis keeps its gridlines but gets no labels or marks.
    if (hidden) continue;
    const std::string& text = texts[k];
    const double w = widths[k];
    if (!labelled) {
      // No labels: the tick mark alone.
    } else if (!horizontal) {
      const double x = secondary ? r.x + r.w + g : r.x - g - w;
      emit_text(context, text, x, p + 0.25 * s, w, style, TextAlign::left, 0);
    } else {
      const double y = secondary ? r.y - g - 0.25 * s : r.y + r.h + g + 0.75 * s;
      emit_text(context, text, p - w, y, 2 * w, style, TextAlign::centered, 0);
    }
    if (a != nullptr && a->major_tick_mark) {
      double inner = -1, outer = -1;
      if (*a->major_tick_mark == "cross") inner = 3.5, outer = 3.5;
      else if (*a->major_tick_mark == "out") inner = 0, outer = 7;
      else if (*a->major_tick_mark == "in") inner = 7, outer = 0;
      if (inner >= 0) {
        const double m1 = base + outer * direction, m2 = base - inner * direction;
        if (!horizontal) emit_line(context, m1, p, m2, p, kAxisColor, 1);
        else emit_line(context, p, m1, p, m2, kAxisColor, 1);
      }
    }
    // Covers the drawn labels, unlike widest_label, which includes the thinned ones. The turned
    // title below is set back by it.
    widest = std::max(widest, w);
  }
  if (secondary) {
    const AxisLineStyle line = axis_line_style(a);
    if (!line.drawn) return;
    if (!horizontal) axis_line(context, line, r.x + r.w, r.y, r.x + r.w, r.y + r.h);
    else axis_line(context, line, r.x, r.y, r.x + r.w, r.y);
    return;
  }
  const AxisLineStyle value_line = axis_line_style(a);
  const AxisLineStyle category_line = axis_line_style(plot.category_axis);
  axis_line(context, horizontal ? category_line : value_line, r.x, r.y, r.x, r.y + r.h);
  axis_line(context, horizontal ? value_line : category_line, r.x, r.y + r.h, r.x + r.w, r.y + r.h);

  const double cs = axis_text_style(plot).size;
  // The title at the bottom goes under the labels there, so their size counts: that of the value
  // axis for horizontal bars, otherwise that of the category axis. With both sizes at 10 it lands
  // 33 below the plot.
  const double s2 = horizontal ? s : cs;
  const double bottom_y = r.y + r.h + 0.6 * s2 + 7 + s2 + s;
  const bool value_title = plot.value_axis_title && !plot.value_axis_title->empty();
  const bool category_title = plot.category_axis_title && !plot.category_axis_title->empty();
  if (!horizontal) {
    if (value_title) {
      // The box is as long as the plot is high and is turned about its centre, so x is set back by
      // half that length to bring the centre just left of the tick labels.
      emit_text(context, *plot.value_axis_title, r.x - g - widest - 0.7 * s - 0.5 * r.h,
                r.y + 0.5 * r.h + 0.34 * s, r.h, style, TextAlign::centered, -90);
    }
    if (category_title) emit_text(context, *plot.category_axis_title, r.x, bottom_y, r.w, style, TextAlign::left, 0);
  } else {
    if (value_title) emit_text(context, *plot.value_axis_title, r.x, bottom_y, r.w, style, TextAlign::left, 0);
    if (category_title) {
      emit_text(context, *plot.category_axis_title, r.x - r.left_margin + 4, r.y - 5, r.left_margin + r.w - 4, style,
                TextAlign::left, 0);
    }
  }
}

void draw_x_value_axis(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r,
                       const ValueAxisRange& xr) {
  // Labels are drawn if at least one point can be plotted, that is, has a finite x and a value. No
  // more than 200000 points of a series are looked at.
  bool any = false;
  for (const ChartSeriesRef& ref : plot.series) {
    const uint64_t n = std::min<uint64_t>(ref.series->x_values.size(), 200000);
    for (uint64_t i = 0; i < n && !any; ++i) {
      any = std::isfinite(ref.series->x_values[i]) && series_value_at(ref, i).has_value();
    }
    if (any) break;
  }
  if (!any) return;
  const ChartAxisLayout* x = plot.x_value_axis;
  const bool override_step = x != nullptr && x->major_unit;
  const std::vector<double> ticks = axis_tick_values(xr, override_step, override_step ? x->major_unit : std::nullopt);
  const ChartTextStyle& style = *plot.base_style;
  const double s = style.size;
  std::vector<std::string> texts(ticks.size());
  std::vector<double> widths(ticks.size());
  double widest = 0;
  for (size_t k = 0; k < ticks.size(); ++k) {
    texts[k] = tick_label(ticks[k], x != nullptr ? x->number_format : std::nullopt, xr.percent);
    widths[k] = text_width_or_estimate(context.sink, texts[k], style);
    widest = std::max(widest, widths[k]);
  }
  // As on the value axis: automatic ticks too close for their labels keep
  // round multiples of the step.
  uint64_t stride = 1;
  if (!override_step && !xr.log && ticks.size() > 2) {
    const double spacing = std::fabs(value_fraction(xr, ticks[1]) - value_fraction(xr, ticks[0])) * r.w;
    stride = round_stride(spacing, widest + 0.6 * s);
  }
  for (size_t k : kept_ticks(ticks, xr.step, stride)) {
    if (!context.can_draw()) return;
    const std::string& text = texts[k];
    const double w = widths[k];
    const double f = value_fraction(xr, ticks[k]);
    emit_text(context, text, r.x + f * r.w - w, r.y + r.h + 0.6 * s + 7 + 0.75 * s, 2 * w, style, TextAlign::centered,
              0);
  }
}

void draw_category_labels(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r, uint64_t n) {
  if (n == 0 || !category_labels_shown(plot)) return;
  const ChartTextStyle style = axis_text_style(plot);
  const double slot = std::max(r.w / static_cast<double>(n), 32.0);
  const bool reversed = categories_reversed(plot);
  const bool mid_cat = plot.value_axis && plot.value_axis->cross_between == "midCat";
  // A stride of 0 would keep the loop below from ending.
  const uint64_t every = std::max<uint64_t>(plot.category_fit.every, 1);
  for (uint64_t i = 0; i < n; i += every) {
    if (!context.can_draw()) return;
    const double p = static_cast<double>(category_position(i, n, reversed));
    // With midCat the first and last categories sit on the plot's edges: five of them over a width
    // of 400 stand at 0, 100, up to 400, otherwise at 40, 120, up to 360. The lower bound of 1
    // avoids dividing by zero for a single category.
    const double centre = mid_cat ? r.x + p * r.w / std::max(static_cast<double>(n) - 1, 1.0)
                                  : r.x + (p + 0.5) * r.w / static_cast<double>(n);
    draw_category_label(context, plot, r, i, centre, slot * static_cast<double>(every), style);
  }
}

// Since y grows downwards, a start angle of -pi / 2 puts the first corner at the top and the
// others follow clockwise.
drawingml::PathCommands regular_polygon(double cx, double cy, double r, int corners, double start_angle) {
  drawingml::PathCommands path;
  path.reserve(static_cast<size_t>(corners) + 1);
  for (int k = 0; k < corners; ++k) {
    const double a = start_angle + 2 * std::numbers::pi * k / corners;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (k == 0) path.push_back({drawingml::PathMove{x, y}});
    else path.push_back({drawingml::PathLine{x, y}});
  }
  path.push_back({drawingml::PathClose{}});
  return path;
}

namespace {

drawingml::PathCommands closed(std::initializer_list<std::pair<double, double>> corners) {
  drawingml::PathCommands path;
  bool first = true;
  for (const auto& [x, y] : corners) {
    if (first) path.push_back({drawingml::PathMove{x, y}});
    else path.push_back({drawingml::PathLine{x, y}});
    first = false;
  }
  path.push_back({drawingml::PathClose{}});
  return path;
}

drawingml::PathCommands cross_polygon(double cx, double cy, double r, double a) {
  // A plus around the origin that reaches 1 each way with arms 0.6 wide, listed along its outline.
  // The loop turns each corner by a and scales it by r; a quarter of pi makes it an X, whose
  // corners then reach about 0.92 r sideways.
  static constexpr double kCorners[12][2] = {{-0.3, -1}, {0.3, -1}, {0.3, -0.3}, {1, -0.3},  {1, 0.3},   {0.3, 0.3},
                                             {0.3, 1},   {-0.3, 1}, {-0.3, 0.3}, {-1, 0.3}, {-1, -0.3}, {-0.3, -0.3}};
  drawingml::PathCommands path;
  const double c = std::cos(a), s = std::sin(a);
  for (size_t k = 0; k < 12; ++k) {
    const double u = kCorners[k][0], v = kCorners[k][1];
    const double x = cx + r * (u * c - v * s), y = cy + r * (v * c + u * s);
    if (k == 0) path.push_back({drawingml::PathMove{x, y}});
    else path.push_back({drawingml::PathLine{x, y}});
  }
  path.push_back({drawingml::PathClose{}});
  return path;
}

}  // namespace

void draw_marker(ChartDrawContext& context, uint8_t symbol, double cx, double cy, double z, std::string_view color) {
  const double d = z / 2;
  constexpr double pi = std::numbers::pi;
  drawingml::PathCommands path;
  switch (symbol) {
    case kMarkerUnknown:
      return;
    case kMarkerSquare:
      emit_fill_rect(context, cx - d, cy - d, z, z, color);
      return;
    case kMarkerDash:
      path = closed({{cx - d, cy - d / 4}, {cx + d, cy - d / 4}, {cx + d, cy + d / 4}, {cx - d, cy + d / 4}});
      break;
    case kMarkerDiamond:
      path = regular_polygon(cx, cy, d, 4, -pi / 2);
      break;
    case kMarkerDot:
      path = regular_polygon(cx, cy, d / 2, 24, 0);
      break;
    case kMarkerPlus:
      path = cross_polygon(cx, cy, d, 0);
      break;
    case kMarkerStar:
      // Ten corners, 36 degrees apart and starting at the top, alternate between the radius d and
      // 0.42 of it, which gives five points.
      for (int k = 0; k < 10; ++k) {
        const double a = k * pi / 5 - pi / 2;
        const double radius = k % 2 == 0 ? d : 0.42 * d;
        const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
        if (k == 0) path.push_back({drawingml::PathMove{x, y}});
        else path.push_back({drawingml::PathLine{x, y}});
      }
      path.push_back({drawingml::PathClose{}});
      break;
    case kMarkerTriangle:
      path = regular_polygon(cx, cy, d, 3, -pi / 2);
      break;
    case kMarkerX:
      path = cross_polygon(cx, cy, d, pi / 4);
      break;
    default:
      // Symbols without a case of their own, such as kMarkerCircle and kMarkerAuto, become a
      // polygon of 24 corners that looks round at marker size.
      path = regular_polygon(cx, cy, d, 24, 0);
      break;
  }
  emit_path(context, cx - d, cy - d, z, z, std::move(path), color, std::nullopt, 0);
}

void place_point_label(ChartDrawContext& context, const ChartPlotInput& plot, const ChartSeriesRef& ref,
                       uint64_t series_index, uint64_t point_index, double x, double y, double offset, double total) {
  const ChartDataLabelStyle* effective = effective_label_style(ref, point_index);
  const TextPropsView view = effective ? text_over(effective->text, plot.chart_text) : plot.chart_text;
  const double s = chart_text_style(view, 10, 400).size;
  // The gap to the point is half of offset plus 3, so an offset of 10 gives 8. Without a known
  // position the label starts that far to the right. The positions ctr, b and t centre the 48 wide
  // box on x by going back 24, and l ends the box one gap before the point.
  const double o = 0.5 * offset + 3;
  double ax = x + o, ay = y + 0.35 * s;
  bool centred = false;
  if (effective != nullptr && effective->position) {
    const std::string& pos = *effective->position;
    if (pos == "ctr") ax = x - 24, ay = y + 0.35 * s, centred = true;
    else if (pos == "b") ax = x - 24, ay = y + o + 0.75 * s, centred = true;
    else if (pos == "t") ax = x - 24, ay = y - o - 0.25 * s, centred = true;
    else if (pos == "l") ax = x - o - 48, ay = y + 0.35 * s, centred = true;
  }
  draw_data_label(context, plot, ref, series_index, point_index, ax, ay, 48, total, centred);
}

}  // namespace vmq::render::chart

/*
 * Draws three chart families from simple shapes: areas as closed paths, stock data as high-low
 * lines with bodies or ticks, and surfaces as a flat grid of coloured or outlined cells. Each
 * function works out its counts and value range, then loops over series or categories and emits
 * shapes and text in paint order, later ones on top. When can_draw() turns false at the head of a
 * loop the function returns, leaving what was emitted so far. Where single values are read, a
 * missing one counts as 0.
 */
#include <algorithm>
#include <cmath>

#include "render/chart/data_labels.h"
#include "render/chart/families.h"
#include "render/chart/lookups.h"

namespace vmq::render::chart {

namespace {

constexpr uint64_t kMaxAreaCategories = 8192;
constexpr uint64_t kMaxSurfaceCells = 16384;
constexpr std::string_view kLineColor = "#666666";
constexpr std::string_view kSurfaceBands[8] = {"#264478", "#4472C4", "#5B9BD5", "#70AD47",
                                               "#A9D18E", "#FFC000", "#ED7D31", "#9E480E"};

}  // namespace

void draw_area_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const uint64_t n = std::min(plot.category_count(), kMaxAreaCategories);
  const bool stacked = is_stacked(plot_grouping(plot));
  const ValueAxisRange range = plot_group_value_range(plot);
  const bool reversed = categories_reversed(plot);
  // The floor of an unstacked area is 0 moved into the visible range: 20 for a range of 20 to 100,
  // -10 for one of -50 to -10.
  const double axis_base = std::clamp(0.0, range.min, range.max);
  draw_value_axis(context, plot, r);
  draw_category_labels(context, plot, r, n);
  // For each category, one pair of lower and upper value per series; built once up front because
  // each series reads from it.
  std::vector<std::vector<std::pair<double, double>>> stacks;
  if (stacked) {
    stacks.reserve(n);
    for (uint64_t i = 0; i < n; ++i) stacks.push_back(category_stack(plot, i));
  }
  for (size_t s = 0; s < plot.series.size(); ++s) {
    if (!context.can_draw()) return;
    const ChartSeriesRef& ref = plot.series[s];
    std::vector<std::pair<double, double>> top(n), base(n);
    for (uint64_t i = 0; i < n; ++i) {
      double b = axis_base, t;
      if (stacked) {
        const auto& stack = stacks[i];
        b = s < stack.size() ? stack[s].first : 0;
        t = s < stack.size() ? stack[s].second : 0;
      } else {
        t = series_value_at(ref, i).value_or(0.0);
      }
      const double x = category_x(plot, r, static_cast<double>(category_position(i, n, reversed)), n);
      top[i] = {x, value_to_y(range, r.y, r.h, t)};
      base[i] = {x, value_to_y(range, r.y, r.h, b)};
    }
    const std::string color = series_color(ref.series->color, s);
    drawingml::PathCommands path;
    path.reserve(2 * n + 1);
    for (uint64_t i = 0; i < n; ++i) {
      if (i == 0) path.push_back({drawingml::PathMove{top[i].first, top[i].second}});
      else path.push_back({drawingml::PathLine{top[i].first, top[i].second}});
    }
    // The base is walked backwards so that the outline returns to its start instead of crossing
    // over; the decrement inside the condition lets the unsigned index reach 0 and stop.
    for (uint64_t i = n; i-- > 0;) path.push_back({drawingml::PathLine{base[i].first, base[i].second}});
    path.push_back({drawingml::PathClose{}});
    emit_path(context, r.x, r.y, r.w, r.h, std::move(path), color, std::nullopt, 0);
    for (uint64_t i = 1; i < n; ++i) {
      emit_line(context, top[i - 1].first, top[i - 1].second, top[i].first, top[i].second, color, 1.5);
    }
    for (uint64_t i = 0; i < n; ++i) {
      if (!context.can_draw()) return;
      draw_data_label(context, plot, ref, s, i, top[i].first, top[i].second - 3, 48,
                      category_abs_total(plot.series, i), false);
    }
  }
}

void draw_stock_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const size_t count = plot.series.size();
  const ChartSeriesRef* open = nullptr;
  const ChartSeriesRef *high, *low, *close;
  // Series are taken by position: high, low, close when there are three, otherwise the last four
  // as open, high, low, close. The count must be three or at least four; with six, indices 2 to 5
  // are used.
  if (count == 3) {
    high = &plot.series[0], low = &plot.series[1], close = &plot.series[2];
  } else {
    const size_t first = count - 4;
    open = &plot.series[first], high = &plot.series[first + 1], low = &plot.series[first + 2],
    close = &plot.series[first + 3];
  }
  const bool hi_low = count == 3 || plot.group == nullptr || plot.group->hi_low_lines;
  const bool up_down = open != nullptr && (plot.group == nullptr || plot.group->up_down_bars);
  const uint64_t n = plot.category_count();
  const BandLayout band = bar_band_layout(plot, n, r.w);
  const ValueAxisRange range = plot_group_value_range(plot);
  const bool reversed = categories_reversed(plot);
  // Half the width of a body and the length of a tick: a quarter of the band, so 20 gives 5, while
  // 100 stops at 12 and 2 at 1.
  const double t = std::clamp(band.band * 0.25, 1.0, 12.0);
  const double s = plot.base_style->size;
  auto y_of = [&](const ChartSeriesRef& ref, uint64_t i) {
    return value_to_y(range, r.y, r.h, series_value_at(ref, i).value_or(0.0));
  };
  draw_value_axis(context, plot, r);
  for (uint64_t i = 0; i < n; ++i) {
    if (!context.can_draw()) return;
    const double start = r.x + band.band * static_cast<double>(category_position(i, n, reversed));
    const double cx = start + band.band / 2;
    emit_text(context, category_text(plot.series, i), start + 2, r.y + r.h + 7 + 0.6 * s + 0.75 * s, band.band - 4,
              *plot.base_style, TextAlign::left, 0);
    // Emitted first so that a body painted next covers the middle of the line.
    if (hi_low) emit_line(context, cx, y_of(*high, i), cx, y_of(*low, i), kLineColor, 1);
    const double yc = y_of(*close, i);
    if (open != nullptr && up_down) {
      const double yo = y_of(*open, i);
      // y grows downwards, so the smaller one is the top. Equal open and close still show as a
      // body 1 high.
      const double top = std::min(yo, yc), height = std::max(std::fabs(yo - yc), 1.0);
      const double vo = series_value_at(*open, i).value_or(0.0), vc = series_value_at(*close, i).value_or(0.0);
      // Decided on the values, not on their positions; a close equal to the open counts as rising
      // and gets the white body.
      if (vo <= vc) {
        emit_fill_rect(context, cx - t, top, 2 * t, height, "#FFFFFF");
        emit_line(context, cx - t, top, cx - t, std::max(yo, yc), kLineColor, 1);
      } else {
        emit_fill_rect(context, cx - t, top, 2 * t, height, kLineColor);
      }
    } else {
      if (open != nullptr) {
        const double yo = y_of(*open, i);
        emit_line(context, cx - t, yo, cx, yo, kLineColor, 1);
      }
      emit_line(context, cx, yc, cx + t, yc, kLineColor, 1);
    }
  }
}

void draw_surface_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const uint64_t rows = plot.series.size();
  const uint64_t n = plot.category_count();
  // Needs at least one series, as rows divides. The grid stays within 16384 cells by dropping
  // trailing categories: 100 series and 500 categories give 163 columns. Beyond 16384 series the
  // quotient is 0 and is raised to 1.
  const uint64_t columns = std::max<uint64_t>(std::min(kMaxSurfaceCells / rows, n), 1);
  const double cw = r.w / static_cast<double>(columns), ch = r.h / static_cast<double>(rows);
  const bool column_reversed = plot.category_axis && plot.category_axis->reversed;
  const bool wireframe = plot.group && plot.group->wireframe.value_or(false);
  const ValueAxisRange range = plot_group_value_range(plot);
  const ChartTextStyle& style = *plot.base_style;
  auto column_x = [&](uint64_t j) {
    const uint64_t jp = column_reversed ? columns - 1 - j : j;
    return r.x + cw * static_cast<double>(jp);
  };
  emit_line(context, r.x, r.y, r.x, r.y + r.h, kLineColor, 1);
  emit_line(context, r.x, r.y + r.h, r.x + r.w, r.y + r.h, kLineColor, 1);
  const bool cells = rows <= kMaxSurfaceCells;
  for (uint64_t k = 0; k < rows; ++k) {
    if (!context.can_draw()) return;
    const ChartSeriesRef& ref = plot.series[k];
    // Row 0 sits at the bottom of the plot, and yk is the top edge of row k.
    const double yk = r.y + r.h - static_cast<double>(k + 1) * ch;
    if (cells) {
      for (uint64_t j = 0; j < columns; ++j) {
        const double x = column_x(j);
        if (wireframe) {
          emit_line(context, x, yk, x + cw, yk, kLineColor, 0.5);
          emit_line(context, x, yk, x, yk + ch, kLineColor, 0.5);
        } else if (cw > 0 && ch > 0) {
          const double f = value_fraction(range, series_value_at(ref, j).value_or(0.0));
          // Rounding gives the two end bands half the width of the others: a fraction of 0.05
          // picks band 0, and 0.5 picks round(3.5) = 4. The limits keep the index within the eight
          // colours if the fraction leaves 0 to 1.
          const double index = std::min(7.0, std::round(7 * f));
          emit_fill_rect(context, x, yk, cw, ch, kSurfaceBands[static_cast<size_t>(std::max(index, 0.0))]);
        }
      }
    }
    const std::string name = ref.series->name ? *ref.series->name : std::string();
    emit_text(context, name, r.x - 38, yk + 0.6 * ch, 36, style, TextAlign::left, 0);
  }
  // With more rows than the cell limit only the axes and series names are drawn; category labels
  // are left out too, as there are no cells above them.
  if (!cells) return;
  const double s = style.size;
  for (uint64_t j = 0; j < columns; ++j) {
    emit_text(context, category_text(plot.series, j), column_x(j) + 2, r.y + r.h + 7 + 0.6 * s + 0.75 * s, cw - 4,
              style, TextAlign::left, 0);
  }
}

}  // namespace vmq::render::chart

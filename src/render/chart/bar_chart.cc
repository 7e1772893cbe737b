/*
 * Draws bar charts in both directions: type "bar" runs its bars along x, other types along y. The
 * value axis with its gridlines is emitted first, so the bars follow on top of it. Each category
 * then gets its label and one bar per series, with ends taken from category_stack and mapped
 * through the same value range as the axis. Label thinning comes from plot.category_fit, which has
 * to be set beforehand.
 */
#include <cmath>

#include "render/chart/data_labels.h"
#include "render/chart/families.h"
#include "render/chart/lookups.h"

namespace vmq::render::chart {

namespace {

// factor is the share of the way from the bar's base to its end, and offset the pixels added
// beyond it in the direction of growing values.
struct LabelPlacement {
  double factor = 1;
  double offset = 3;
};

LabelPlacement label_placement(const ChartDataLabelStyle* style) {
  if (style == nullptr || !style->position) return {};
  const std::string& p = *style->position;
  if (p == "inEnd") return {1, -3};
  if (p == "inBase") return {0, 3};
  if (p == "ctr") return {0.5, 0};
  // Other positions are treated like a missing one: 3 pixels past the bar's end.
  return {};
}

void category_label_lines(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r,
                          const BandLayout& band, uint64_t i, double p, bool horizontal, const ChartTextStyle& style) {
  if (!horizontal) {
    const double every = static_cast<double>(std::max<uint64_t>(plot.category_fit.every, 1));
    draw_category_label(context, plot, r, i, r.x + band.band * p + band.band / 2, band.band * every - 4, style);
    return;
  }
  const double s = style.size;
  const std::vector<std::string> lines = label_lines(category_text(plot.series, i));
  const double count = static_cast<double>(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.empty()) continue;
    const double kk = static_cast<double>(k);
    const double w = text_width_or_estimate(context.sink, line, style);
    // Centres the block of lines on the band. Two lines at size 10 land at -3.5 and 8.5 from the
    // band's middle. Blank lines are skipped above but still count, so the others keep their
    // places.
    const double y = r.y + band.band * p + band.band / 2 + 0.25 * s - 1.2 * s * (count - 1) / 2 + 1.2 * s * kk;
    emit_text(context, line, r.x - 7 - 0.6 * s - w, y, w, style, TextAlign::left, 0);
  }
}

}  // namespace

void draw_bar_chart(ChartDrawContext& context, const ChartPlotInput& plot, const PlotRect& r) {
  const bool horizontal = plot.chart_type == "bar";
  const uint64_t n = plot.category_count();
  const BandLayout band = bar_band_layout(plot, n, horizontal ? r.h : r.w);
  const bool stacked = is_stacked(plot_grouping(plot));
  const ValueAxisRange range = plot_group_value_range(plot);
  const bool reversed = categories_reversed(plot);
  const ChartTextStyle label_style = axis_text_style(plot);
  const bool labels = category_labels_shown(plot);
  const uint64_t every = std::max<uint64_t>(plot.category_fit.every, 1);
  draw_value_axis(context, plot, r);
  for (uint64_t i = 0; i < n; ++i) {
    if (!context.can_draw()) return;
    const double ip = static_cast<double>(category_position(i, n, reversed));
    if (labels && i % every == 0) category_label_lines(context, plot, r, band, i, ip, horizontal, label_style);
    const std::vector<std::pair<double, double>> stack = category_stack(plot, i);
    const double total = category_abs_total(plot.series, i);
    for (size_t s = 0; s < plot.series.size(); ++s) {
      const ChartSeriesRef& ref = plot.series[s];
      const auto [base, top] = s < stack.size() ? stack[s] : std::pair<double, double>{0, 0};
      // Stacked series share one slot and differ in base and top alone.
      const double slot = stacked ? 0 : static_cast<double>(s);
      const double p = band.band * ip + band.first_offset + slot * band.series_step;
      const std::string color = point_color(ref, i, s);
      const LabelPlacement placement = label_placement(effective_label_style(ref, i));
      if (horizontal) {
        const double xb = value_to_x(range, r.x, r.w, base), xt = value_to_x(range, r.x, r.w, top);
        const double y = r.y + p;
        if (band.thickness > 0 && xt - xb != 0) {
          emit_fill_rect(context, std::min(xb, xt), y, std::fabs(xt - xb), band.thickness, color);
        }
        draw_data_label(context, plot, ref, s, i, xb + (xt - xb) * placement.factor + placement.offset,
                        y + band.thickness, 48, total, false);
      } else {
        const double yb = value_to_y(range, r.y, r.h, base), yt = value_to_y(range, r.y, r.h, top);
        const double x = r.x + p;
        if (band.thickness > 0) {
          // A vertical bar is at least one pixel high, so a zero value still shows; a horizontal
          // one of zero length is left out.
          emit_fill_rect(context, x, std::min(yb, yt), band.thickness, std::max(std::fabs(yt - yb), 1.0), color);
        }
        // Narrow bars get a label box of 32 centred on them: at a thickness of 10 it starts 11 to
        // the left of the bar.
        const double wl = std::max(band.thickness, 32.0);
        draw_data_label(context, plot, ref, s, i, x + (band.thickness - wl) / 2,
                        yb + (yt - yb) * placement.factor - placement.offset, wl, total, true);
      }
    }
  }
}

}  // namespace vmq::render::chart

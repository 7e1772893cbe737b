// Value-axis scales of plot groups: data extent by grouping, overrides,
// headroom, a round step, ticks, and values mapped to fractions and pixels.
// Bar bands and stack segments of a category.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "render/chart/plot_input.h"

namespace vmq::render::chart {

struct ValueAxisRange {
  bool log = false;
  double log_base = 10;
  double min = 0;
  double max = 1;
  double step = 1;
  bool reversed = false;
  bool percent = false;  // fractions of 1 of a percent-stacked group
};

ValueAxisRange plot_group_value_range(const ChartPlotInput& plot);
ValueAxisRange scatter_x_range(const ChartPlotInput& plot, double plot_width);

// At most 64 ticks; `use_override` takes `override_step` when it is positive.
std::vector<double> axis_tick_values(const ValueAxisRange& range, bool use_override,
                                     std::optional<double> override_step);

double value_fraction(const ValueAxisRange& range, double value);
inline double value_to_x(const ValueAxisRange& r, double x0, double w, double v) {
  return x0 + w * value_fraction(r, v);
}
inline double value_to_y(const ValueAxisRange& r, double y0, double h, double v) {
  return y0 + h * (1 - value_fraction(r, v));
}

struct BandLayout {
  double band = 0;
  double thickness = 0;
  double first_offset = 0;
  double series_step = 0;
};

BandLayout bar_band_layout(const ChartPlotInput& plot, uint64_t categories, double length);

// One (base, top) pair per series of the plot, for category i.
std::vector<std::pair<double, double>> category_stack(const ChartPlotInput& plot, uint64_t i);

// The sum of |value| of the series at category i.
double category_abs_total(const std::vector<ChartSeriesRef>& series, uint64_t i);

}  // namespace vmq::render::chart

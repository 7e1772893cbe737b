/*
 * Turns the values of a plot group into axis ranges, and ranges into ticks and positions. A range
 * starts from the data extent, takes finite overrides from the axis, and then has its automatic
 * ends moved out to whole steps unless the scale is logarithmic. Ticks and fractions are derived
 * from the finished range alone, so axes and data agree only when they use the same one. The
 * stacking helpers follow the same grouping rules as the range, which keeps segments inside an
 * automatic extent.
 */
#include "render/chart/value_range.h"

#include <algorithm>
#include <cmath>

namespace vmq::render::chart {

namespace {

constexpr uint64_t kMaxRangeValues = 200000;
constexpr size_t kMaxTicks = 64;
constexpr double kSmallestNormal = 2.2250738585072014e-308;

double value_or_zero(const ChartSeriesRef& ref, uint64_t i) { return series_value_at(ref, i).value_or(0.0); }

double positive_finite(std::optional<double> v) { return v && *v > 0 && std::isfinite(*v) ? *v : 0; }

// -0 never leaves the rounding.
double no_negative_zero(double v) { return v == 0 ? 0.0 : v; }

// Widens an automatic end of a linear range out to the next whole step.
void snap_to_step(double& min, double& max, double step, bool fixed_min, bool fixed_max) {
  // The 1e-9 slack absorbs division error: a maximum at 6.0000000001 steps stays at 6 instead of
  // growing to 7. Fixed ends are left exactly as given.
  if (!fixed_min && std::isfinite(min / step)) {
    const double c = std::floor(min / step + 1e-9) * step;
    if (std::isfinite(c)) min = no_negative_zero(c);
  }
  if (!fixed_max && std::isfinite(max / step)) {
    const double c = std::ceil(max / step - 1e-9) * step;
    if (std::isfinite(c)) max = no_negative_zero(c);
  }
}

// An exponent within 1e-9 of a whole number counts as that number, so the
// tick at the top of 1 ... 1000 is not lost to ln(1000) / ln(10) < 3.
double snapped(double exponent) {
  const double whole = std::round(exponent);
  return std::fabs(exponent - whole) < 1e-9 ? whole : exponent;
}

}  // namespace

// The extent begins at 0 on both sides and only widens, so an automatic range includes zero. The
// grouping decides whether single values, stack totals or shares are measured.
ValueAxisRange plot_group_value_range(const ChartPlotInput& plot) {
  ValueAxisRange range;
  const Grouping grouping = plot_grouping(plot);
  const uint64_t d = std::min(plot.category_count(), kMaxRangeValues);
  double data_min = 0, data_max = 0;
  if (grouping == Grouping::percent_stacked) {
    // Shares are taken of the sum of absolute values. For 30 and -10 that sum is 40, so lo is
    // -0.25 and hi is -0.25 + 1 = 0.75, the positive share. Categories that sum to 0 add nothing.
    double lo = 0, hi = 0;
    for (uint64_t i = 0; i < d; ++i) {
      double a = 0, n = 0;
      for (const ChartSeriesRef& ref : plot.series) {
        const double v = value_or_zero(ref, i);
        a += std::fabs(v);
        if (v < 0) n += v;
      }
      if (a > 0) {
        lo = std::min(lo, n / a);
        hi = std::max(hi, n / a + 1);
      }
    }
    data_min = lo;
    data_max = hi > 0 ? hi : 1;
    range.percent = true;
  } else if (grouping == Grouping::stacked) {
    for (uint64_t i = 0; i < d; ++i) {
      // Positive and negative values pile up on separate sides of zero, as category_stack lays
      // them out.
      double p = 0, n = 0;
      for (const ChartSeriesRef& ref : plot.series) {
        const double v = value_or_zero(ref, i);
        (v >= 0 ? p : n) += v;
      }
      data_max = std::max(data_max, p);
      data_min = std::min(data_min, n);
    }
  } else {
    // One budget is shared by the series in order, so a long early series can leave later ones
    // unmeasured.
    uint64_t remaining = kMaxRangeValues;
    for (const ChartSeriesRef& ref : plot.series) {
      const uint64_t count = std::min<uint64_t>(
          remaining, std::max<uint64_t>(ref.series->points.size(), ref.series->values.size()));
      remaining -= count;
      for (uint64_t i = 0; i < count; ++i) {
        const double v = value_or_zero(ref, i);
        data_min = std::min(data_min, v);
        data_max = std::max(data_max, v);
      }
    }
  }

  const ChartAxisLayout* axis = plot.value_axis;
  // When an axis is present, the plot's own value_min and value_max are not consulted, even if the
  // axis leaves an end unset.
  std::optional<double> fixed_min = axis ? axis->min : plot.value_min;
  std::optional<double> fixed_max = axis ? axis->max : plot.value_max;
  if (fixed_min && !std::isfinite(*fixed_min)) fixed_min.reset();
  if (fixed_max && !std::isfinite(*fixed_max)) fixed_max.reset();
  double min = fixed_min.value_or(data_min);
  double max = fixed_max.value_or(data_max);
  // Equal or inverted ends get a span of 1. The next line falls back to 0 to 1 when the span is
  // NaN or overflows, so the divisions by it below stay meaningful.
  if (max <= min) max = min + 1;
  if (!(min < max) || !std::isfinite(max - min)) min = 0, max = 1;

  // Since the data minimum is never above 0, a log scale needs a fixed minimum above 0.
  const bool log = axis && axis->logarithmic_base && std::isfinite(*axis->logarithmic_base) &&
                   *axis->logarithmic_base > 1 && min > 0;
  if (log) {
    range.log = true;
    range.log_base = *axis->logarithmic_base;
  } else if (!range.percent) {
    // A percent range ends at its data: headroom would take 100% to 120%.
    const double pad = (max - min) * 0.05;
    if (!fixed_max && max > 0) max += pad;
    if (!fixed_min && min < 0) min -= pad;
  }

  double step = 1;
  if (axis && axis->major_unit && *axis->major_unit > 0 && std::isfinite(*axis->major_unit)) {
    step = *axis->major_unit;
  } else {
    const double s = max - min;
    if (s > 0 && std::isfinite(s)) {
      // m is a power of ten that puts s / m between about 3 and 32; the factor 1, 2 or 5 then
      // keeps the steps few. Data from 0 to 100 is padded to 105, giving m = 10, a step of 20 and
      // a snapped maximum of 120.
      const double m = std::pow(10.0, std::round(std::log10(s)) - 1);
      step = s / m >= 20 ? 5 * m : s / m >= 10 ? 2 * m : m;
    }
  }
  if (!log) snap_to_step(min, max, step, fixed_min.has_value(), fixed_max.has_value());
  range.min = min;
  range.max = max;
  range.step = step;
  range.reversed = axis && axis->reversed;
  return range;
}

// Unlike the value range, this starts from the first usable x, so the range need not include zero.
ValueAxisRange scatter_x_range(const ChartPlotInput& plot, double plot_width) {
  ValueAxisRange range;
  std::optional<double> lo, hi;
  uint64_t remaining = kMaxRangeValues;
  for (const ChartSeriesRef& ref : plot.series) {
    const uint64_t count = std::min<uint64_t>(remaining, ref.series->x_values.size());
    remaining -= count;
    for (uint64_t i = 0; i < count; ++i) {
      const double x = ref.series->x_values[i];
      // Only points that also have a value count, matching what the scatter and bubble loops plot.
      if (!std::isfinite(x) || !series_value_at(ref, i)) continue;
      lo = lo ? std::min(*lo, x) : x;
      hi = hi ? std::max(*hi, x) : x;
    }
  }
  double xmin = lo.value_or(0), xmax = hi.value_or(1);
  const ChartAxisLayout* axis = plot.x_value_axis;
  const bool has_min = axis && axis->min;
  const bool has_max = axis && axis->max;
  if (has_min && std::isfinite(*axis->min)) xmin = *axis->min;
  if (has_max && std::isfinite(*axis->max)) xmax = *axis->max;
  bool repaired = false;
  if (!(xmax > xmin && std::isfinite(xmax - xmin))) {
    xmin = std::min(xmin, 0.0);
    xmax = xmin + 1;
    repaired = true;
  }
  const bool log = axis && axis->logarithmic_base && std::isfinite(*axis->logarithmic_base) &&
                   *axis->logarithmic_base > 1 && !repaired && xmin > 0;
  double step = 1;
  if (axis && axis->major_unit && *axis->major_unit > 0 && std::isfinite(*axis->major_unit)) {
    step = *axis->major_unit;
  } else {
    // Aims at one division per 20 units of plot width, within 2 to 12. A span of 70 over a width
    // of 200 gives raw = 7, which rounds up to a step of 10.
    const double d = plot_width / 20;
    const double divisions = std::isfinite(d) ? std::clamp(d, 2.0, 12.0) : 4.0;
    const double raw = (xmax - xmin) / divisions;
    if (raw > 0 && std::isfinite(raw)) {
      const double m = std::pow(10.0, std::floor(std::log10(raw)));
      // The factor just below 1 keeps a ratio meant to be exactly 1, 2 or 5 from slipping to the
      // next larger step through rounding error.
      const double r = raw / m * 0.999999999;
      const double nice = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
      step = m * nice;
      if (!(step > 0 && std::isfinite(step))) step = 1;
    }
  }
  if (log) {
    range.log = true;
    range.log_base = *axis->logarithmic_base;
  } else {
    snap_to_step(xmin, xmax, step, has_min, has_max);
  }
  range.min = xmin;
  range.max = xmax;
  range.step = step;
  range.reversed = axis && axis->reversed;
  return range;
}

// Tries powers of the log base, then whole steps from the minimum, then quarters of the range.
// Each attempt must yield at least two ticks to be used, so the result is never empty.
std::vector<double> axis_tick_values(const ValueAxisRange& r, bool use_override, std::optional<double> override_step) {
  std::vector<double> ticks;
  if (r.log) {
    const double lb = std::log(r.log_base);
    // The whole exponents inside the range become ticks. A range of 20 to 80 in base 10 holds none
    // (a = 2, b = 1) and goes on to linear ticks.
    const double a = std::ceil(snapped(std::log(r.min) / lb));
    const double b = std::floor(snapped(std::log(r.max) / lb));
    if (a <= b && b - a < 64) {
      for (double k = a; k <= b; k += 1) {
        const double t = std::pow(r.log_base, k);
        if (std::isfinite(t)) ticks.push_back(t);
      }
      if (ticks.size() >= 2) return ticks;
    }
    ticks.clear();
  }
  const double step = use_override && override_step && *override_step > 0 && std::isfinite(*override_step)
                          ? *override_step
                          : r.step;
  if (step > 0 && std::isfinite(step)) {
    const double n = std::floor((r.max - r.min) / step);
    // Fewer than 64 whole steps means at most 64 ticks, counting the one at the minimum.
    if (n >= 1 && n < 64) {
      for (size_t i = 0; i < kMaxTicks; ++i) {
        // Multiplying by i avoids the drift of repeated addition, and the small tolerance below
        // keeps a tick that lands a hair past the maximum.
        const double t = r.min + static_cast<double>(i) * step;
        if (!std::isfinite(t) || t > r.max + 1e-9 * step) break;
        ticks.push_back(t);
      }
      if (ticks.size() >= 2) return ticks;
    }
  }
  const double s = r.max - r.min;
  return {r.min, r.min + s / 4, r.min + s / 2, r.min + 3 * s / 4, r.max};
}

// Maps a value to its place in the range, from 0 to 1. Values outside a fixed range are clamped to
// its edge, not dropped. On a log range of 1 to 1000 in base 10, the value 10 lands at 1/3.
double value_fraction(const ValueAxisRange& r, double v) {
  double f;
  if (r.log && r.log_base > 1 && r.min > 0 && r.min < r.max) {
    const double lb = std::log(r.log_base);
    auto L = [&](double t) { return std::log(std::max(t, kSmallestNormal)) / lb; };
    // Raising the value to the minimum keeps zero and negative numbers out of the logarithm.
    const double clamped = std::isnan(v) ? r.min : std::max(v, r.min);
    f = (L(clamped) - L(r.min)) / (L(r.max) - L(r.min));
  } else {
    f = (v - r.min) / (r.max - r.min);
  }
  // Runs before the reversal, so a NaN or infinite result ends at the minimum's edge in either
  // direction.
  if (!std::isfinite(f)) f = 0;
  f = std::clamp(f, 0.0, 1.0);
  return r.reversed ? 1 - f : f;
}

// Splits the axis length into one band per category and sizes the bars so that they and the gap
// fill it. Gap and overlap are percentages of the bar thickness.
BandLayout bar_band_layout(const ChartPlotInput& plot, uint64_t categories, double length) {
  const bool stacked = is_stacked(plot_grouping(plot));
  const double slots = stacked ? 1 : std::max<double>(1, static_cast<double>(plot.series.size()));
  const double default_overlap = stacked ? 100 : 0;
  double gap = 150, overlap = default_overlap;
  if (plot.group != nullptr) {
    if (plot.group->gap_width && std::isfinite(*plot.group->gap_width)) gap = *plot.group->gap_width;
    if (plot.group->overlap && std::isfinite(*plot.group->overlap)) overlap = *plot.group->overlap;
  }
  BandLayout layout;
  layout.band = length / static_cast<double>(std::max<uint64_t>(categories, 1));
  const double ov = std::clamp(overlap, -100.0, 100.0) / 100;
  // eff is the width of the whole cluster in bar thicknesses. Three clustered series with gap 150
  // and no overlap give 3, so a band of 90 has bars of 90 / 4.5 = 20, a first offset of 15 and a
  // step of 20. Full overlap makes the step 0, which puts stacked bars on one spot.
  const double eff = slots - (slots - 1) * ov;
  const double g = std::clamp(gap, 0.0, 500.0) / 100;
  layout.thickness = std::clamp(layout.band / std::max(g + eff, 0.1), 0.5, std::max(length, 0.5));
  layout.first_offset = 0.5 * std::max(layout.band - eff * layout.thickness, 0.0);
  layout.series_step = layout.thickness * (1 - ov);
  return layout;
}

// Segments keep the series order, and a missing value still yields a zero-length one, so indexes
// match plot.series.
std::vector<std::pair<double, double>> category_stack(const ChartPlotInput& plot, uint64_t i) {
  const Grouping grouping = plot_grouping(plot);
  std::vector<std::pair<double, double>> segments;
  segments.reserve(plot.series.size());
  double total = 0;
  if (grouping == Grouping::percent_stacked) {
    for (const ChartSeriesRef& ref : plot.series) total += std::fabs(value_or_zero(ref, i));
  }
  double pos = 0, neg = 0;
  for (const ChartSeriesRef& ref : plot.series) {
    double v = value_or_zero(ref, i);
    if (grouping == Grouping::clustered) {
      segments.emplace_back(0, v);
      continue;
    }
    if (grouping == Grouping::percent_stacked) v = total > 0 ? v / total : 0;
    // Each sign grows from its own running end: 3, -2, 4 gives (0, 3), (0, -2), (3, 7).
    if (v >= 0) {
      segments.emplace_back(pos, pos + v);
      pos += v;
    } else {
      segments.emplace_back(neg, neg + v);
      neg += v;
    }
  }
  return segments;
}

double category_abs_total(const std::vector<ChartSeriesRef>& series, uint64_t i) {
  double total = 0;
  for (const ChartSeriesRef& ref : series) {
    if (auto v = series_value_at(ref, i)) total += std::fabs(*v);
  }
  return total;
}

}  // namespace vmq::render::chart

/*
 * Prepares chart series for the drawers: per-point overrides are indexed by category within a
 * shared budget, and grouping and category order are settled from the plot input. The references
 * keep pointers into the caller's series, which must outlive them.
 */
#include "render/chart/plot_input.h"

#include <algorithm>
#include <cmath>

namespace vmq::render::chart {

const ChartPointLayout* ChartSeriesRef::point(uint64_t i) const {
  // An entry without an index applies to every category, and the earlier entry wins. If entries 0
  // to 2 have index 3, none and 5, category 3 gets entry 0, while 4 and 5 get entry 1.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair<uint64_t, uint64_t>{i, 0});
  std::optional<uint64_t> position;
  if (it != pairs.end() && it->first == i) {
    position = first_unindexed ? std::min(it->second, *first_unindexed) : it->second;
  } else {
    position = first_unindexed;
  }
  if (!position || *position >= series->points.size()) return nullptr;
  return &series->points[*position];
}

std::vector<ChartSeriesRef> build_series_refs(const std::vector<ChartSeriesLayout>& series, SeriesBudget& budget) {
  const uint64_t n = std::min<uint64_t>(budget.series, series.size());
  budget.series -= n;
  std::vector<ChartSeriesRef> refs;
  refs.reserve(n);
  for (uint64_t i = 0; i < n; ++i) refs.push_back(build_series_ref(series[i], budget));
  return refs;
}

ChartSeriesRef build_series_ref(const ChartSeriesLayout& series, SeriesBudget& budget) {
  ChartSeriesRef ref;
  ref.series = &series;
  // Entries past the remaining budget are not indexed, so a late series can lose its overrides
  // while its values stay reachable.
  const uint64_t m = std::min<uint64_t>(series.points.size(), budget.points);
  budget.points -= m;
  for (uint64_t p = 0; p < m; ++p) {
    const auto& index = series.points[p].index;
    if (!index) {
      if (!ref.first_unindexed) ref.first_unindexed = p;
    } else {
      ref.pairs.emplace_back(*index, p);
    }
  }
  // Sorting by index, then position, serves the binary search in point() and makes the erase keep
  // the earliest entry of a repeated index.
  std::sort(ref.pairs.begin(), ref.pairs.end());
  ref.pairs.erase(std::unique(ref.pairs.begin(), ref.pairs.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  ref.pairs.end());
  return ref;
}

std::optional<double> series_value_at(const ChartSeriesRef& ref, uint64_t i) {
  const auto& values = ref.series->values;
  if (i < values.size() && std::isfinite(values[i])) return values[i];
  return std::nullopt;
}

uint64_t point_count(const ChartSeriesLayout& s) {
  return std::max({s.categories.size(), s.values.size(), s.x_values.size(), s.bubble_sizes.size()});
}

uint64_t ChartPlotInput::category_count() const {
  uint64_t n = 0;
  for (const ChartSeriesRef& ref : series) n = std::max(n, point_count(*ref.series));
  return n;
}

Grouping plot_grouping(const ChartPlotInput& plot) {
  const std::string* text = nullptr;
  // The group's own text wins over the first series'; unknown text counts as clustered.
  if (plot.group != nullptr && plot.group->grouping) {
    text = &*plot.group->grouping;
  } else if (!plot.series.empty() && plot.series.front().series->grouping) {
    text = &*plot.series.front().series->grouping;
  }
  if (text == nullptr) return Grouping::clustered;
  if (*text == "percentStacked") return Grouping::percent_stacked;
  if (*text == "stacked") return Grouping::stacked;
  return Grouping::clustered;
}

bool categories_reversed(const ChartPlotInput& plot) {
  const bool axis_reversed = plot.category_axis != nullptr && plot.category_axis->reversed;
  return axis_reversed != (plot.chart_type == "bar");
}

uint64_t category_position(uint64_t i, uint64_t n, bool reversed) {
  if (!reversed) return i;
  // With n 5, position 1 becomes 3, and an i past the end gives 0. The n == 0 test is needed
  // because n - 1 then wraps to the largest value.
  return i > n - 1 || n == 0 ? 0 : n - 1 - i;
}

}  // namespace vmq::render::chart

// The unit of drawing work of one plot group, and a drawer's handle on one
// series: its point overrides indexed by category under a per-chart budget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/chart/chart_views.h"
#include "render/chart/text_style.h"

namespace vmq::render::chart {

// Series and point entries that the references of one chart may index.
struct SeriesBudget {
  uint64_t series = 1024;
  uint64_t points = 200000;
};

struct ChartSeriesRef {
  std::optional<uint64_t> first_unindexed;
  std::vector<std::pair<uint64_t, uint64_t>> pairs;  // (category index, position), by index
  const ChartSeriesLayout* series = nullptr;

  // The point entry of category i, or null.
  const ChartPointLayout* point(uint64_t i) const;
};

std::vector<ChartSeriesRef> build_series_refs(const std::vector<ChartSeriesLayout>& series, SeriesBudget& budget);
ChartSeriesRef build_series_ref(const ChartSeriesLayout& series, SeriesBudget& budget);

// values[i] when it exists and is finite.
std::optional<double> series_value_at(const ChartSeriesRef& ref, uint64_t i);

// The largest length of a series' categories, values, x values and sizes.
uint64_t point_count(const ChartSeriesLayout& series);

// How the category labels under (or beside) the plot fit: every `every`-th
// label is drawn, turned 45 degrees when even so they would not fit flat.
struct CategoryLabelFit {
  uint64_t every = 1;
  bool turned = false;
  double widest = 0;  // of the turned labels, px
};

struct ChartPlotInput {
  TextPropsView chart_text;
  std::optional<double> value_min, value_max;  // overrides without an axis
  std::string chart_type;
  std::vector<ChartSeriesRef> series;
  const ChartTextStyle* base_style = nullptr;
  std::optional<std::string> category_axis_title, value_axis_title;
  const ChartPlotGroupLayout* group = nullptr;  // absent in the flat input
  const ChartAxisLayout* value_axis = nullptr;
  const ChartAxisLayout* x_value_axis = nullptr;
  const ChartAxisLayout* category_axis = nullptr;
  bool secondary = false;
  CategoryLabelFit category_fit;  // set by the builder once the plot is placed

  uint64_t category_count() const;
};

enum class Grouping : uint8_t { clustered, stacked, percent_stacked };
Grouping plot_grouping(const ChartPlotInput& plot);
inline bool is_stacked(Grouping g) { return g != Grouping::clustered; }

// Whether category positions run backwards: the category axis' reversed
// flag differs from whether the type is "bar".
bool categories_reversed(const ChartPlotInput& plot);
uint64_t category_position(uint64_t i, uint64_t n, bool reversed);

}  // namespace vmq::render::chart

/*
 * Checks the numeric and text helpers behind chart drawing: value ranges and ticks, bar bands and
 * stacks, colours, markers, legends, text style and the views prepared from the chart model. Range
 * and stack tests go through PlotFixture, which turns plain value lists into a plot input; the
 * others call the helpers directly on small model objects. Expected values are written out by
 * hand, so a change to a rounding rule, limit or default shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "render/chart/chart_views.h"
#include "render/chart/lookups.h"
#include "render/chart/text_style.h"
#include "render/chart/value_range.h"

namespace vmq::render::chart {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

pptx::ChartSeries series_of(std::vector<double> values, std::string color = "") {
  pptx::ChartSeries s;
  s.values.assign(values.begin(), values.end());
  s.color = std::move(color);
  return s;
}

// Model series and their views, kept alive for the plot input.
struct PlotFixture {
  // A deque keeps references to earlier series valid while add() appends more; a vector could
  // relocate them.
  std::deque<pptx::ChartSeries> model;
  std::vector<ChartSeriesLayout> layouts;
  ChartPlotGroupLayout group;
  ChartAxisLayout axis;
  ChartPlotInput plot;
  SeriesBudget budget;

  PlotFixture& add(std::vector<double> values) {
    model.push_back(series_of(std::move(values)));
    return *this;
  }
  // The returned input points at the fixture's own group and axis, so it is valid while the
  // fixture lives. Tests change `axis` and call this again to get a fresh range.
  ChartPlotInput& build(std::optional<std::string> grouping = std::nullopt, bool with_axis = false) {
    layouts.clear();
    for (const auto& s : model) layouts.push_back(prepare_chart_series(s, nullptr));
    // Refs are built after the loop because they read through to the layouts, and a growing vector
    // would move those.
    plot.series = build_series_refs(layouts, budget);
    group.grouping = grouping;
    plot.group = &group;
    plot.value_axis = with_axis ? &axis : nullptr;
    plot.chart_type = "column";
    return plot;
  }
};

TEST(ChartValueRange, GroupingsAndOverrides) {
  {
    PlotFixture f;
    f.add({10, 20, 35});
    ValueAxisRange r = plot_group_value_range(f.build());
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 40);
    EXPECT_EQ(r.step, 10);
  }
  {
    PlotFixture f;
    std::vector<double> hundred;
    for (int i = 0; i <= 100; ++i) hundred.push_back(i);
    f.add(hundred);
    // The top tick lies above the data even when the data ends on a round number. A margin of 5%
    // fits: 100 + 5 = 105, which rounds up to 120 at a step of 20.
    ValueAxisRange r = plot_group_value_range(f.build());
    EXPECT_EQ(r.max, 120);
    EXPECT_EQ(r.step, 20);
  }
  {
    PlotFixture f;
    f.add({-5, -50});
    ValueAxisRange r = plot_group_value_range(f.build());
    EXPECT_EQ(r.min, -60);
    EXPECT_EQ(r.max, 0);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(r.max));
    EXPECT_EQ(r.step, 10);
  }
  {
    // Percent stacked stops at 100%: no headroom on a percent range.
    PlotFixture f;
    f.add({1, 2}).add({3, 4});
    ValueAxisRange r = plot_group_value_range(f.build("percentStacked"));
    EXPECT_TRUE(r.percent);
    EXPECT_EQ(r.min, 0);
    EXPECT_DOUBLE_EQ(r.max, 1);
    EXPECT_DOUBLE_EQ(r.step, 0.2);
    EXPECT_EQ(percent_text(axis_tick_values(r, false, std::nullopt).back()), "100%");
  }
  {
    PlotFixture f;
    // Positive and negative values stack apart: the tops are 3 and 4 + 1 = 5, the bottom is -2.
    // The 0.35 below is 5% of that span of 7.
    f.add({3, 4}).add({-2, 1});
    ValueAxisRange r = plot_group_value_range(f.build("stacked"));
    EXPECT_LE(r.min, -2);
    EXPECT_GE(r.max, 5);
    EXPECT_EQ(r.min, -3);  // -2 - 0.35 rounded down to the step 1
  }
  {
    PlotFixture f;
    f.add({20, 30});
    f.axis.kind = AxisKind::value;
    // A minimum set on the axis is used as it is, though the data starts at 20.
    f.axis.min = 10;
    ValueAxisRange r = plot_group_value_range(f.build(std::nullopt, true));
    EXPECT_EQ(r.min, 10);
  }
  {
    PlotFixture f;
    f.add({7, 7});
    // Equal limits would leave a range of zero width; the maximum is moved up by one.
    f.axis.min = 7;
    f.axis.max = 7;
    ValueAxisRange r = plot_group_value_range(f.build(std::nullopt, true));
    EXPECT_EQ(r.min, 7);
    EXPECT_EQ(r.max, 8);
  }
}

TEST(ChartValueRange, LogarithmicAxis) {
  PlotFixture f;
  f.add({1, 10, 100, 1000});
  f.axis.logarithmic_base = 10;
  f.axis.min = 1;
  ValueAxisRange r = plot_group_value_range(f.build(std::nullopt, true));
  EXPECT_TRUE(r.log);
  EXPECT_EQ(r.max, 1000);
  // ln(1000) / ln(10) falls just below 3; the top tick is kept all the same.
  EXPECT_EQ(axis_tick_values(r, false, std::nullopt), (std::vector<double>{1, 10, 100, 1000}));
  // Fractions are taken on the logarithms: log 10 / log 1000 = 1/3.
  EXPECT_DOUBLE_EQ(value_fraction(r, 10), 1.0 / 3);
  // The logarithm of 1 is 0 and cannot divide, so base 1 falls back to a linear scale.
  f.axis.logarithmic_base = 1;
  EXPECT_FALSE(plot_group_value_range(f.build(std::nullopt, true)).log);
  f.axis.logarithmic_base = 10;
  f.axis.min.reset();  // the data minimum 0 keeps the scale linear
  EXPECT_FALSE(plot_group_value_range(f.build(std::nullopt, true)).log);
}

TEST(ChartValueRange, Ticks) {
  ValueAxisRange r;
  r.min = 0;
  r.max = 1;
  r.step = 0.3;
  // The last tick is written 3 * 0.3 because the comparison is exact and that product differs from
  // the double 0.9. The next tick, 1.2, would pass the maximum.
  EXPECT_EQ(axis_tick_values(r, false, std::nullopt), (std::vector<double>{0, 0.3, 0.6, 3 * 0.3}));
  r.max = 100;
  // In this mode the ticks are quarters of the range, although `step` is still 0.3.
  EXPECT_EQ(axis_tick_values(r, true, 1.0), (std::vector<double>{0, 25, 50, 75, 100}));
}

TEST(ChartValueRange, BandsAndStacks) {
  PlotFixture f;
  f.add({1}).add({2}).add({3});
  ChartPlotInput& plot = f.build();
  // Three bars of 20 fill 60 of the 90 px band; the remaining 30 is split into 15 on either side.
  BandLayout band = bar_band_layout(plot, 1, 90);
  EXPECT_DOUBLE_EQ(band.band, 90);
  EXPECT_DOUBLE_EQ(band.thickness, 20);
  EXPECT_DOUBLE_EQ(band.first_offset, 15);
  EXPECT_DOUBLE_EQ(band.series_step, 20);

  PlotFixture s;
  s.add({3, 4}).add({-2, 1}).add({kNaN, 2});
  ChartPlotInput& stacked = s.build("stacked");
  // Pairs are from and to. 3 rises from 0, -2 falls from 0 on its own stack, and the NaN adds
  // nothing, leaving an empty segment at 3.
  EXPECT_EQ(category_stack(stacked, 0),
            (std::vector<std::pair<double, double>>{{0, 3}, {0, -2}, {3, 3}}));
  // The total sums magnitudes, 3 + 2, and skips the NaN.
  EXPECT_EQ(category_abs_total(stacked.series, 0), 5);
}

TEST(ChartLookups, ColoursAndTexts) {
  EXPECT_EQ(css_color("4472C4"), "#4472C4");
  EXPECT_EQ(css_color("#abc"), "#abc");
  EXPECT_EQ(series_color("", 9), "#ED7D31");
  using RGB = std::array<uint8_t, 3>;
  EXPECT_EQ(parse_hex_rgb("#FF8000"), (RGB{255, 128, 0}));
  EXPECT_EQ(parse_hex_rgb("ff8000"), (RGB{255, 128, 0}));
  // Five or seven digits are rejected, not padded or cut.
  EXPECT_EQ(parse_hex_rgb("#FF800"), std::nullopt);
  EXPECT_EQ(parse_hex_rgb("#FF80000"), std::nullopt);
  // A sign is accepted inside a pair: "+F" reads as 15.
  EXPECT_EQ(parse_hex_rgb("+F0000"), (RGB{15, 0, 0}));
  EXPECT_EQ(percent_text(0.25), "25%");
  EXPECT_EQ(percent_text(0.123), "12.3%");
  // Rounding to 100 must also drop the decimal, giving "100%" and not "100.0%".
  EXPECT_EQ(percent_text(0.999999999), "100%");
  // Large numbers lose their decimals, small ones keep one, and a decimal of zero is left out.
  EXPECT_EQ(number_text(1234.56), "1235");
  EXPECT_EQ(number_text(3.14159), "3.1");
  EXPECT_EQ(number_text(2.004), "2");
}

TEST(ChartLookups, MarkersAndLines) {
  pptx::ChartSeries model = series_of({1});
  ChartSeriesLayout layout = prepare_chart_series(model, nullptr);
  SeriesBudget budget;
  ChartSeriesRef ref = build_series_ref(layout, budget);
  // With no marker set, the last argument picks the symbol, so neighbouring series differ.
  EXPECT_EQ(marker_symbol(ref, 0, 0), kMarkerDiamond);
  EXPECT_EQ(marker_symbol(ref, 0, 1), kMarkerSquare);
  // 7 pt × 4/3 is 9.333 px.
  EXPECT_NEAR(marker_size(ref, 0), 9.333, 1e-3);
  // `ref` sees this change because it refers to the layout and holds no copy. The size of 1 pt is
  // raised to 2 pt, or 2.667 px.
  layout.marker = ChartMarkerView{1.0, kMarkerNone};
  EXPECT_EQ(marker_symbol(ref, 0, 0), kMarkerUnknown);
  EXPECT_NEAR(marker_size(ref, 0), 2 * 4.0 / 3, 1e-9);
  // One px is 9525 EMU, so 19050 gives 2. The other two rows hit the limits: the thinnest line is
  // 1 px and the widest 16 px.
  for (const auto& [emu, px] : {std::pair{19050.0, 2.0}, {1.0, 1.0}, {1000000.0, 16.0}}) {
    layout.line = LineView{emu, std::nullopt, false};
    EXPECT_DOUBLE_EQ(*series_line_width(layout), px);
  }
  layout.line = LineView{std::nullopt, std::nullopt, true};
  EXPECT_EQ(series_line_width(layout), std::nullopt);
}

TEST(ChartLookups, LegendEntries) {
  pptx::ChartSpace space;
  space.chart_type = "bar";
  pptx::ChartPlotGroup group;
  group.chart_type = "bar";
  for (int i = 0; i < 10; ++i) {
    pptx::ChartSeries s = series_of({1, 2});
    if (i != 2) s.name = "S" + std::to_string(i);
    group.series.push_back(s);
  }
  space.plot_groups.push_back(group);
  ChartLayout layout = build_chart_layout(space, "");
  SeriesBudget budget;
  auto entries = legend_entries(layout, budget);
  // Ten series yield eight entries: the legend is capped.
  ASSERT_EQ(entries.size(), 8u);
  // An unnamed series is labelled by its position counted from one.
  EXPECT_EQ(entries[2].label, "Series 3");

  pptx::ChartSpace pie;
  pie.chart_type = "pie";
  pptx::ChartSeries slices = series_of({1, 2, 3});
  slices.categories = {"A", "B"};
  pie.series.push_back(slices);
  ChartLayout pie_layout = build_chart_layout(pie, "");
  auto pie_entries = legend_entries(pie_layout, budget);
  // A pie lists its values, not its series. The third value has no category, so its number stands
  // in as the label.
  ASSERT_EQ(pie_entries.size(), 3u);
  EXPECT_EQ(pie_entries[1].label, "B");
  EXPECT_EQ(pie_entries[2].label, "3");
  EXPECT_EQ(pie_entries[2].color, "#A5A5A5");
}

TEST(ChartTextStyleTest, SizesWeightsColours) {
  TextPropsView v;
  EXPECT_EQ(chart_text_style(v, 13, 600).weight, 600);
  EXPECT_EQ(chart_text_style(v, 13, 600).family, "Calibri, sans-serif");
  EXPECT_EQ(chart_text_style(v, 13, 600).color, "#222222");
  // Points become px by × 4/3. Zero, negative and NaN sizes fall back to the default of 10, 1000
  // pt is capped at 400 px, and 0.5 pt is raised to 1 px.
  for (const auto& [pt, px] : {std::pair{12.0, 16.0}, {0.0, 10.0}, {-3.0, 10.0}, {kNaN, 10.0}, {1000.0, 400.0},
                               {0.5, 1.0}}) {
    v.size_pt = pt;
    EXPECT_DOUBLE_EQ(chart_text_style(v, 10, 400).size, px) << pt;
  }
  v.spacing_pt = -1;
  EXPECT_NEAR(chart_text_style(v, 10, 400).letter_spacing, -4.0 / 3, 1e-12);
  v.bold = false;
  // An explicit "not bold" overrides the caller's default weight of 600.
  EXPECT_EQ(chart_text_style(v, 10, 600).weight, 400);
  v.color = "FF0000";
  EXPECT_EQ(chart_text_style(v, 10, 400).color, "#FF0000");
  EXPECT_EQ(plain_text_width("", 10, 1), 0);
  // Three characters at half the size make 15, plus spacing in the two gaps makes 17.
  EXPECT_EQ(plain_text_width("abc", 10, 1), 17);
  // Strongly negative spacing stops at zero width.
  EXPECT_EQ(plain_text_width("abc", 10, -100), 0);
  // The emoji takes four bytes but counts as one character, so the width is 2 × 5.
  EXPECT_EQ(plain_text_width("a\xF0\x9F\x98\x80", 10, 0), 10);
}

TEST(ChartViews, LabelResolutionAndPoints) {
  pptx::ChartDataLabels group;
  group.show_value = true;
  pptx::ChartSeries s = series_of({1, 2, 3});
  EXPECT_TRUE(prepare_chart_series(s, &group).labels->show_value);
  s.data_labels = pptx::ChartDataLabels{};
  // The series' own setting wins over the group's, even when it is false.
  s.data_labels->show_value = false;
  EXPECT_FALSE(prepare_chart_series(s, &group).labels->show_value);
  s.data_labels->show_value.reset();
  s.data_labels->deleted = true;
  EXPECT_FALSE(prepare_chart_series(s, &group).labels);
  s.data_labels->deleted.reset();
  // A deletion on the group also applies to a series that has labels but does not say whether they
  // are deleted.
  group.deleted = true;
  EXPECT_FALSE(prepare_chart_series(s, &group).labels);
  group.deleted.reset();

  s.value_format = "0.0";
  // The format of the series' values is used when the labels name none.
  EXPECT_EQ(prepare_chart_series(s, &group).labels->number_format, "0.0");

  s.points = std::vector<pptx::ChartPoint>{};
  // Fractional, negative and NaN indices are dropped, as is 4294967296, one past the 32-bit range.
  // -0.0 counts as 0, so it and the entry without index below are the two that remain.
  for (double index : {2.5, -1.0, kNaN, 4294967296.0, -0.0}) s.points->push_back({index, std::nullopt, "FF0000"});
  s.points->push_back({std::nullopt, std::nullopt, "00FF00"});
  ChartSeriesLayout layout = prepare_chart_series(s, &group);
  ASSERT_EQ(layout.points.size(), 2u);
  EXPECT_EQ(layout.points[0].index, 0u);
  EXPECT_FALSE(layout.points[1].index);
  EXPECT_EQ(layout.points[0].labels->number_format, "0.0");

  // A label for 5 after the first entry without index: inserted before it.
  s.points = std::vector<pptx::ChartPoint>{{std::nullopt, std::nullopt, "111111"}, {5.0, std::nullopt, "222222"}};
  pptx::ChartPointLabel label;
  label.index = 5;
  label.text = "five";
  s.data_labels->points = std::vector<pptx::ChartPointLabel>{label};
  layout = prepare_chart_series(s, nullptr);
  ASSERT_EQ(layout.points.size(), 3u);
  EXPECT_EQ(layout.points[0].index, 5u);
  // The new entry for 5 carries the colour of the entry without index, which comes first, and not
  // the "222222" of the later exact match.
  EXPECT_EQ(layout.points[0].color, "111111");
  EXPECT_EQ(layout.points[0].label_text, "five");

  // A label with no matching point still creates one, which has no colour of its own.
  s.points.reset();
  label.index = 3;
  s.data_labels->points = std::vector<pptx::ChartPointLabel>{label};
  layout = prepare_chart_series(s, nullptr);
  ASSERT_EQ(layout.points.size(), 1u);
  EXPECT_EQ(layout.points[0].index, 3u);
  EXPECT_FALSE(layout.points[0].color);
}

TEST(ChartViews, AxisLookups) {
  pptx::ChartAxis value;
  // Axis types are matched with case, so "Value" is not recognised and reads as a category axis.
  value.axis_type = "Value";
  EXPECT_EQ(prepare_chart_axis(value).kind, AxisKind::category);
  value.axis_type = "value";
  value.id = "2";
  pptx::ChartAxis category;
  category.axis_type = "category";
  category.id = "1";
  std::vector<ChartAxisLayout> axes = {prepare_chart_axis(category), prepare_chart_axis(value)};
  std::vector<std::string> ids = {"1", "2"};
  // Comparing addresses shows that the lookups return pointers into `axes`, which must therefore
  // outlive them.
  EXPECT_EQ(value_axes_for_group(axes, "bar", std::nullopt, ids).value, &axes[1]);
  EXPECT_EQ(category_axis_for_ids(axes, ids), &axes[0]);
  // Naming the same value axis twice, with no category axis, does not make a usable pair, so no
  // value axis is found.
  std::vector<std::string> twice = {"2", "2"};
  EXPECT_EQ(value_axes_for_group(axes, "bar", std::nullopt, twice).value, nullptr);
}

}  // namespace
}  // namespace vmq::render::chart

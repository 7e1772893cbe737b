/*
 * Draws charts into an in-memory sink and checks the primitives that come out, from single helpers
 * such as wedges, radar points and colours up to whole charts, legends and the text summary.
 * series_of and chart_of build the model; Drawn turns it into a layout, renders that and keeps the
 * result. Primitives and budget belong to one Drawn, so a test makes a new one for each chart it
 * wants to count. Expected values are often counts of primitives or path commands, so a change in
 * how finely arcs are cut or in drawing order shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "pptx/model/chart/chart_json.h"
#include "render/chart/families.h"
#include "render/chart/legend.h"
#include "render/chart/render_chart.h"
#include "render/chart/wedges.h"
#include "render/frames/chart_frame.h"
#include "render/test/render_test_support.h"

namespace vmq::render::chart {
namespace {

constexpr double kPi = std::numbers::pi;

pptx::ChartSeries series_of(std::vector<double> values, std::vector<std::string> categories = {},
                            std::string color = "") {
  pptx::ChartSeries s;
  s.values.assign(values.begin(), values.end());
  s.categories = std::move(categories);
  s.color = std::move(color);
  return s;
}

pptx::ChartSpace chart_of(std::string type, std::vector<pptx::ChartSeries> series) {
  pptx::ChartSpace space;
  space.chart_type = type;
  pptx::ChartPlotGroup group;
  group.chart_type = type;
  // Copied, because the same series are moved into the space below; moving them first would leave
  // the group without any.
  group.series = series;
  space.plot_groups.push_back(group);
  space.series = std::move(series);
  return space;
}

// Lays a chart out with the test face; the sink keeps what was drawn.
struct Drawn {
  display::SubstitutionLog log;
  ChartLabelContext labels;
  ChartOpSink sink;

  // The sink's callback captures this, and labels refers to log. The members must therefore keep
  // their order, and a Drawn must stay where it was built: a copied sink would still lay out its
  // labels through the first object.
  explicit Drawn(uint64_t budget = 100000)
      : labels{testing::test_fonts(), {drawingml::default_theme_colors(), {}}, "chart", log},
        sink([this](const ChartLabelRequest& r) { return layout_chart_label(labels, r); }, budget, 7) {}

  // Appends to what the sink already holds and spends from the same budget, so a second draw on
  // one object adds to the first.
  Drawn& draw(const pptx::ChartSpace& space, double w = 400, double h = 300) {
    const ChartLayout layout = build_chart_layout(space, "");
    render_chart(layout, 0, 0, w, h, sink);
    return *this;
  }
  // The pointers lead into the sink's own list and hold only until something more is drawn.
  std::vector<const display::Primitive*> custom_paths() const {
    std::vector<const display::Primitive*> out;
    for (const auto& p : sink.primitives) {
      if (p.shape() && p.shape()->geometry == "custom") out.push_back(&p);
    }
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& p : sink.primitives) {
      if (p.text_box()) out.push_back(p.text_box()->paragraphs.at(0).runs.at(0).text);
    }
    return out;
  }
};

TEST(ChartWedges, CommandCounts) {
  struct Case {
    double r_in, start, end;
    size_t commands;
  };
  // The counts fit arcs cut into steps of at most 7.5 degrees, with at least two steps. A pie
  // wedge has a move to the centre, one more point than steps, and a close: a quarter turn is 12
  // steps, so 1 + 13 + 1 = 15. A half ring has 24 steps, so 25 points on each arc and a close make
  // 51. A negative or NaN inner radius counts as no hole, and a sweep that runs backwards is cut
  // like a forward one.
  const Case cases[] = {
      {0, 0, 2 * kPi, 51},       {0, 0, kPi / 2, 15}, {50, 0, kPi, 51}, {0, 1, 1, 5},
      {0, 0, 10 * kPi / 180, 5}, {0, 0, 15.5 * kPi / 180, 6},          {-1, 0, 1, 11},
      {std::nan(""), 0, 1, 11},  {0, kPi, 0, 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wedge_polygon(0, 0, 100, c.r_in, c.start, c.end).size(), c.commands) << c.start << " " << c.end;
  }
  // The inner arc of a ring runs back to the start angle.
  auto ring = wedge_polygon(0, 0, 100, 50, 0, kPi);
  // The close is the last command, so the point before it ends the inner arc: radius 50 at angle
  // 0.
  const auto& last = std::get<drawingml::PathLine>(ring[ring.size() - 2].value);
  EXPECT_NEAR(last.x, 50, 1e-9);
  EXPECT_NEAR(last.y, 0, 1e-9);
  // An angle that is not finite gives an empty path, not a partial one.
  EXPECT_TRUE(wedge_polygon(0, 0, 10, 0, 0, INFINITY).empty());
  EXPECT_TRUE(wedge_polygon(0, 0, 10, 0, NAN, 1).empty());
}

TEST(ChartRadar, SeriesPoints) {
  pptx::ChartSeries model = series_of({10, 10, 10, 10});
  ChartSeriesLayout layout = prepare_chart_series(model, nullptr);
  SeriesBudget budget;
  ChartSeriesRef ref = build_series_ref(layout, budget);
  ValueAxisRange range;
  range.min = 0;
  range.max = 10;
  auto points = radar_series_points(ref, 0, 4, 10, range, std::nullopt, "radar", 4, 0, 0);
  // Points start at the top and run clockwise, with y growing downwards. Every value equals the
  // maximum, so each point lies at the full radius of 10.
  const double expected[4][2] = {{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
  ASSERT_EQ(points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].x, expected[i][0], 1e-9);
    EXPECT_NEAR(points[i].y, expected[i][1], 1e-9);
  }
  // A missing value is the value 0: halfway out on -10 ... 10.
  pptx::ChartSeries gap = series_of({NAN});
  ChartSeriesLayout gap_layout = prepare_chart_series(gap, nullptr);
  ChartSeriesRef gap_ref = build_series_ref(gap_layout, budget);
  range.min = -10;
  // (0 - -10) / 20 is half of the radius, so the point is 5 above the centre. The range is the one
  // from above with its minimum changed.
  EXPECT_NEAR(radar_series_points(gap_ref, 0, 1, 10, range, std::nullopt, "radar", 4, 0, 0)[0].y, -5, 1e-9);
  EXPECT_TRUE(radar_series_points(gap_ref, 2, 2, 10, range, std::nullopt, "radar", 4, 0, 0).empty());
}

TEST(ChartSink, BudgetsAndLines) {
  Drawn drawn(1);
  ChartDrawContext context{drawn.sink};
  emit_line(context, 10, 20, 10, 40, "666666", 1);
  // The first line used up the budget of one, so this one is dropped without an error.
  emit_line(context, 0, 0, 5, 5, "#666666", 1);
  ASSERT_EQ(drawn.sink.primitives.size(), 1u);
  EXPECT_FALSE(context.can_draw());
  const display::Primitive& line = drawn.sink.primitives[0];
  EXPECT_EQ(line.w, 0);
  EXPECT_EQ(line.h, 20);
  EXPECT_EQ(line.shape()->stroke->color, "#666666");  // every colour gets its "#"
  // Path points are fractions of the primitive's box: the line's lower end is 1, not 20.
  EXPECT_EQ(std::get<drawingml::PathLine>(line.shape()->path[1].value).y, 1);

  Drawn texts;
  ChartDrawContext text_context{texts.sink};
  // A rectangle without height emits nothing, so the one primitive counted below is the text, cut
  // from 150 to 120 characters.
  emit_fill_rect(text_context, 0, 0, 10, 0, "#000000");
  emit_text(text_context, std::string(150, 'a'), 0, 10, 100, ChartTextStyle{}, TextAlign::left, 0);
  ASSERT_EQ(texts.texts().size(), 1u);
  EXPECT_EQ(texts.texts()[0].size(), 120u);
  EXPECT_EQ(texts.sink.primitives.size(), 1u);

  using RGBA = std::array<uint8_t, 4>;
  // The "#" may be missing, but only six or eight digits are accepted. The last pair is alpha:
  // 0x80 is 128, and without it the colour is opaque.
  EXPECT_EQ(parse_hex_color("#ff000080"), (RGBA{255, 0, 0, 128}));
  EXPECT_EQ(parse_hex_color("ff0000"), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(parse_hex_color("#ff00"), std::nullopt);
  EXPECT_EQ(parse_hex_color("#ff00000"), std::nullopt);
}

TEST(ChartBuilder, Backgrounds) {
  ChartFillView fill;
  // No fill gives no colour, whereas a fill that cannot be drawn falls back to white.
  EXPECT_EQ(background_color(fill), std::nullopt);
  fill.kind = FillKind::unsupported;
  EXPECT_EQ(background_color(fill), "#FFFFFF");
  fill.kind = FillKind::pattern;
  fill.foreground = "#FF0000";
  fill.background = "#0000FF";
  // A pattern becomes the mean of its two colours, rounded down: (255 + 0) / 2 = 127, which is 7F.
  EXPECT_EQ(background_color(fill), "#7F007F");
  fill.kind = FillKind::gradient;
  fill.gradient = {"#FF000080", "#0000FF80"};
  // Alpha is averaged like the other channels, and stays in the result even when it is zero.
  EXPECT_EQ(background_color(fill), "#7F007F80");
  fill.gradient = {"#FF000000", "#0000FF00"};
  EXPECT_EQ(background_color(fill), "#7F007F00");
  fill.gradient = {"#FF0000", "nope"};
  // One stop that cannot be parsed spoils the whole gradient, so the result is white and not the
  // colour of the good stop.
  EXPECT_EQ(background_color(fill), "#FFFFFF");
  // A stored solid colour without "#" reaches the primitive with one.
  pptx::ChartSpace space = chart_of("column", {series_of({1})});
  space.fill = pptx::ChartFill{pptx::ChartFillSolid{"FF0000"}};
  Drawn drawn;
  drawn.draw(space);
  ASSERT_FALSE(drawn.sink.primitives.empty());
  // The background must be the first primitive, since later ones are painted over it.
  EXPECT_EQ(drawn.sink.primitives[0].shape()->fill->solid()->color, "#FF0000");
}

TEST(ChartFamilies, PieSlices) {
  struct Case {
    const char* type;
    std::vector<double> values;
    std::vector<size_t> commands;
  };
  // Values 1, 2, 3 take 60, 120 and 180 degrees: 8, 16 and 24 steps, each with three more
  // commands. A negative value gets no slice and does not count in the total, so 1, -2, 3 gives 90
  // and 270 degrees, or 15 and 39 commands. With nothing above zero no slice is drawn.
  const Case cases[] = {
      {"pie", {1, 2, 3}, {11, 19, 27}},
      {"pie", {1, -2, 3}, {15, 39}},
      {"doughnut", {5, 5}, {51, 51}},
      {"pie", {0, NAN}, {}},
  };
  for (const Case& c : cases) {
    Drawn drawn;
    drawn.draw(chart_of(c.type, {series_of(c.values)}));
    std::vector<size_t> counts;
    for (const auto* p : drawn.custom_paths()) {
      counts.push_back(p->shape()->path.size());
      EXPECT_EQ(p->shape()->stroke->color, "#FFFFFF");
      EXPECT_EQ(p->shape()->stroke->width, 1);
    }
    EXPECT_EQ(counts, c.commands) << c.type;
  }
}

TEST(ChartFamilies, SurfaceAndBubbles) {
  std::vector<pptx::ChartSeries> rows;
  for (int k = 0; k < 3; ++k) rows.push_back(series_of({1, 2, 3, 4, 5}));
  pptx::ChartSpace surface = chart_of("surface", rows);
  Drawn cells;
  cells.draw(surface);
  size_t rects = 0;
  // Adds a bool as 0 or 1; three series of five values give one rectangle per value.
  for (const auto& p : cells.sink.primitives) rects += p.shape() && p.shape()->geometry == "rect";
  EXPECT_EQ(rects, 15u);
  surface.plot_groups[0].wireframe = true;
  Drawn wires;
  wires.draw(surface);
  size_t thin = 0;
  for (const auto& p : wires.sink.primitives) {
    // Wires are recognised by a stroke of exactly 0.5, so changing that width in the renderer
    // brings this count to zero.
    thin += p.shape() && p.shape()->geometry == "line" && p.shape()->stroke->width == 0.5f;
  }
  EXPECT_EQ(thin, 30u);

  for (const auto& [represents, ratio] : {std::pair{"area", 2.0}, {"w", 4.0}}) {
    pptx::ChartSeries bubbles = series_of({1, 2});
    bubbles.x_values = pptx::ChartValueList{1, 2};
    bubbles.bubble_sizes = pptx::ChartValueList{1, 4};
    pptx::ChartSpace space = chart_of("bubble", {bubbles});
    space.plot_groups[0].size_represents = represents;
    Drawn drawn;
    drawn.draw(space);
    auto paths = drawn.custom_paths();
    ASSERT_EQ(paths.size(), 2u);
    // The sizes are 1 and 4. When they stand for areas the widths go by the square root, 2 to 1;
    // when they stand for widths they go 4 to 1.
    EXPECT_NEAR(paths[1]->w / paths[0]->w, ratio, 1e-4) << represents;
  }
}

TEST(ChartFamilies, ManyCategoriesStayWithinBudget) {
  std::vector<double> values(60000, 1.0);
  pptx::ChartSpace space = chart_of("column", {series_of(values)});
  Drawn drawn;
  drawn.draw(space);
  EXPECT_LE(drawn.sink.primitives.size(), 100000u);
  // The lower bound matters too: a chart that gave up and drew nothing would also be within the
  // budget.
  EXPECT_GT(drawn.sink.primitives.size(), 1000u);
  EXPECT_LE(drawn.sink.measures_left, kChartMeasureBudget);
}

TEST(ChartFamilies, LegendOrderAndSwatches) {
  pptx::ChartSpace space = chart_of("column", {});
  for (const char* name : {"A", "B", "C"}) {
    pptx::ChartSeries s = series_of({1, 2});
    s.name = name;
    // Added to the plot group alone; the space's own series list stays empty, so the legend must
    // come from the groups.
    space.plot_groups[0].series.push_back(s);
  }
  space.plot_groups[0].grouping = "stacked";
  space.legend = pptx::ChartLegend{"right", true, false, std::nullopt};
  Drawn drawn;
  drawn.draw(space);
  std::vector<std::string> texts = drawn.texts();
  ASSERT_GE(texts.size(), 3u);
  // A stacked column chart with its legend on the right lists the series in reverse. The legend is
  // drawn last, so its labels are the final three texts.
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), (std::vector<std::string>{"C", "B", "A"}));
  // Each swatch comes just before its label, so the one before last belongs to "A".
  const display::Primitive& swatch = drawn.sink.primitives[drawn.sink.primitives.size() - 2];
  EXPECT_NEAR(swatch.w, 5.3, 1e-5);
  EXPECT_NEAR(swatch.h, 5.3, 1e-5);
}

TEST(ChartFrame, KindLabels) {
  pptx::ChartSpace space = chart_of("column", {series_of({1, 2, 3}), series_of({4, 5, 6})});
  EXPECT_EQ(chart_summary_label(space), "Untitled chart, column chart, 2 series, 3 categories");
  // Two groups make a combo chart even though both hold columns.
  space.plot_groups.push_back(space.plot_groups[0]);
  EXPECT_EQ(chart_kind_label(space), "combo chart");
  pptx::ChartSpace line = chart_of("line", {});
  for (int i = 0; i < 3; ++i) line.plot_groups[0].series.push_back(series_of({1, 2, 3, 4, 5}));
  line.title = "";
  EXPECT_EQ(chart_summary_label(line), "Untitled chart, line chart, 3 series, 5 categories");
  // Type names are matched with their case: "Line" is not recognised and falls back to the column
  // label.
  for (const auto& [type, kind] : {std::pair{"barChart", "column chart"}, {"ofPie", "pie chart"}, {"Line", "column chart"}}) {
    EXPECT_EQ(chart_kind_label(chart_of(type, {})), kind);
  }
}

// The fuzz target's seeds are chart records that read and draw.
TEST(ChartFuzzSeeds, ReadAndDraw) {
  size_t seeds = 0;
  // The path is relative, so the test has to run from the root of the source tree.
  for (const auto& entry : std::filesystem::directory_iterator("src/render/fuzz/corpus/chart_records")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto chart = pptx::read_chart_space_json_bytes(bytes);
    ASSERT_TRUE(chart.ok()) << entry.path();
    Drawn drawn;
    drawn.draw(*chart);
    EXPECT_FALSE(drawn.sink.primitives.empty()) << entry.path();
    ++seeds;
  }
  // Guards against a folder that is nearly empty, where the loop would pass without checking much.
  EXPECT_GE(seeds, 10u);
}

}  // namespace
}  // namespace vmq::render::chart

/*
 * Builds chart models for tests, either from random draws or by plain arithmetic. For a random
 * chart one Dice is seeded once and passed by reference through the helpers, from the chart down
 * to series, axes, labels and text styles. Each draw advances that shared state, so adding,
 * removing or moving one changes what later fields get for the same seed. The large chart uses no
 * Dice: its content depends only on the two sizes it is given.
 */
#include "pptx/testing/chart_generator.h"

#include <limits>
#include <optional>
#include <string>

namespace vmq::pptx::testing {
namespace {

class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    // splitmix64: the same numbers on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    // Folding the high bits into the low ones matters here, since coin() reads just the lowest bit
    // and below() takes a remainder.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n of 0 it returns 0 without a draw, which also keeps the remainder from
  // dividing by zero.
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  bool coin() { return (next() & 1) != 0; }

  std::string text() {
    // The empty entry gives a text that is present but empty, which maybe_text() keeps apart from
    // an absent one. The table's length is the divisor in below(), so a new entry changes the
    // texts of existing seeds.
    static const char* const kTexts[] = {"", "East", "Sales \"2026\"", "a\\b", "tab\there", "line\nbreak",
                                         "\x01", "caf\xC3\xA9", "\xF0\x9F\x93\x88", "</c:v>"};
    return kTexts[below(sizeof kTexts / sizeof kTexts[0])];
  }
  // Three rolls in ten reach the default. A NaN never equals itself, so plain == on the doubles
  // cannot match a chart holding one with its copy, and it does not tell -0.0 from 0.0.
  double number() {
    switch (below(10)) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -std::numeric_limits<double>::infinity();
      case 3: return 1e16;
      case 4: return 1.5e-7;
      case 5: return -0.0;
      case 6: return static_cast<double>(below(1000));
      // The cast to a signed type comes before the subtraction, which would otherwise wrap for
      // small remainders. Results lie between -15625 and 15625 in steps of 1/64, which a double
      // holds exactly: a remainder of 1000032 gives 32 / 64 = 0.5.
      default: return static_cast<double>(static_cast<int64_t>(next() % 2000001) - 1000000) / 64.0;
    }
  }
  // A true coin means absent, and make is then not called: an absent member costs one draw, a
  // present one the coin plus whatever make draws. Callers name T because it cannot be deduced
  // from the lambda.
  template <typename T, typename Make>
  std::optional<T> maybe(Make make) {
    if (coin()) return std::nullopt;
    return make();
  }
  std::optional<std::string> maybe_text() {
    return maybe<std::string>([&] { return text(); });
  }
  std::optional<double> maybe_number() {
    return maybe<double>([&] { return number(); });
  }
  std::optional<bool> maybe_flag() {
    return maybe<bool>([&] { return coin(); });
  }
  std::vector<std::string> texts(size_t most) {
    std::vector<std::string> out(below(most + 1));
    for (auto& t : out) t = text();
    return out;
  }
  ChartValueList numbers(size_t most) {
    ChartValueList out(below(most + 1));
    for (double& v : out) v = number();
    return out;
  }

 private:
  uint64_t state_;
};

ChartTextProperties text_properties(Dice& d) {
  ChartTextProperties t;
  t.font = d.maybe_text();
  t.size_pt = d.maybe_number();
  t.bold = d.maybe_flag();
  t.italic = d.maybe_flag();
  t.color = d.maybe_text();
  t.spacing_pt = d.maybe_number();
  return t;
}

ChartLine line(Dice& d) {
  ChartLine l;
  l.none = d.coin();
  l.color = d.maybe_text();
  l.width_emu = d.maybe_number();
  return l;
}

// depth bounds the recursion. At 0 the && stops before the coin, so no draw is made and points is
// not filled. A level holds at most 2 points, so a start at 3 nests at most 2 + 4 + 8 = 14 further
// label sets.
ChartDataLabels data_labels(Dice& d, int depth) {
  ChartDataLabels l;
  l.deleted = d.maybe_flag();
  l.show_value = d.maybe_flag();
  l.show_category_name = d.maybe_flag();
  l.show_series_name = d.maybe_flag();
  l.show_percent = d.maybe_flag();
  l.show_legend_key = d.maybe_flag();
  l.show_bubble_size = d.maybe_flag();
  l.separator = d.maybe_text();
  l.position = d.maybe_text();
  l.number_format = d.maybe_text();
  l.text = d.maybe<ChartTextProperties>([&] { return text_properties(d); });
  if (depth > 0 && d.coin()) {
    l.points.emplace(d.below(3));
    for (ChartPointLabel& p : *l.points) {
      p.index = d.maybe_number();
      p.text = d.maybe_text();
      if (d.coin()) {
        p.runs.emplace(d.below(3));
        for (ChartLabelRun& r : *p.runs) {
          r.kind = d.coin() ? ChartLabelRun::Kind::Text : ChartLabelRun::Kind::Field;
          // Drawn independently of the kind, so a Field run may carry free text and a Text run the
          // word VALUE.
          r.value = d.coin() ? d.text() : std::string("VALUE");
        }
      }
      p.labels = data_labels(d, depth - 1);
    }
  }
  return l;
}

ChartSeries series(Dice& d) {
  ChartSeries s;
  s.name = d.maybe_text();
  // List lengths are drawn separately, so a series may have more values than categories or the
  // reverse.
  s.categories = d.texts(4);
  s.values = d.numbers(5);
  s.color = d.coin() ? "#4472C4" : d.text();
  s.index = d.maybe_number();
  s.order = d.maybe_number();
  s.category_formula = d.maybe_text();
  s.value_formula = d.maybe_text();
  s.value_format = d.maybe_text();
  s.axis_ids = d.maybe<std::vector<std::string>>([&] { return d.texts(2); });
  s.points = d.maybe<std::vector<ChartPoint>>([&] {
    std::vector<ChartPoint> points(d.below(3));
    for (ChartPoint& p : points) {
      p.index = d.maybe_number();
      p.explosion = d.maybe_number();
      p.color = d.text();
    }
    return points;
  });
  s.grouping = d.maybe_text();
  s.marker = d.maybe<ChartMarker>([&] {
    // Braces evaluate their entries left to right, so the draws keep a fixed order; as arguments
    // of an ordinary function call they could run in a different order on another compiler.
    return ChartMarker{d.maybe_text(), d.maybe_number(), d.maybe_text()};
  });
  s.smooth = d.maybe_flag();
  s.x_values = d.maybe<ChartValueList>([&] { return d.numbers(3); });
  s.bubble_sizes = d.maybe<ChartValueList>([&] { return d.numbers(3); });
  s.data_labels = d.maybe<ChartDataLabels>([&] { return data_labels(d, 3); });
  s.line = d.maybe<ChartLine>([&] { return line(d); });
  return s;
}

ChartAxis axis(Dice& d) {
  ChartAxis a;
  a.id = d.maybe_text();
  a.title = d.maybe_text();
  // The bounds are drawn independently: min can exceed max, and either can be NaN or infinite.
  a.min = d.maybe_number();
  a.max = d.maybe_number();
  a.labels = d.maybe<std::vector<std::string>>([&] { return d.texts(3); });
  a.axis_type = d.coin() ? "value" : d.text();
  a.position = d.maybe_text();
  a.cross_axis_id = d.maybe_text();
  a.crosses = d.maybe_text();
  a.crosses_at = d.maybe_number();
  a.cross_between = d.maybe_text();
  a.major_unit = d.maybe_number();
  a.minor_unit = d.maybe_number();
  a.logarithmic_base = d.maybe_number();
  a.reversed = d.coin();
  a.number_format = d.maybe_text();
  a.major_tick_mark = d.maybe_text();
  a.minor_tick_mark = d.maybe_text();
  a.tick_label_position = d.maybe_text();
  a.hidden = d.coin();
  a.major_gridlines = d.coin();
  a.minor_gridlines = d.coin();
  a.major_gridline_line = d.maybe<ChartLine>([&] { return line(d); });
  a.minor_gridline_line = d.maybe<ChartLine>([&] { return line(d); });
  a.text = d.maybe<ChartTextProperties>([&] { return text_properties(d); });
  a.line = d.maybe<ChartLine>([&] { return line(d); });
  return a;
}

ChartPlotGroup plot_group(Dice& d) {
  ChartPlotGroup g;
  g.chart_type = d.maybe_text();
  g.grouping = d.maybe_text();
  g.overlap = d.maybe_number();
  g.gap_width = d.maybe_number();
  g.axis_ids = d.texts(2);
  g.series.resize(d.below(3));
  for (ChartSeries& s : g.series) s = series(d);
  g.vary_colors = d.coin();
  g.first_slice_angle = d.maybe_number();
  g.hole_size = d.maybe_number();
  g.show_data_labels = d.coin();
  g.scatter_style = d.maybe_text();
  g.radar_style = d.maybe_text();
  g.bubble_scale = d.maybe_number();
  g.size_represents = d.maybe_text();
  g.wireframe = d.maybe_flag();
  g.hi_low_lines = d.coin();
  g.up_down_bars = d.coin();
  g.marker = d.maybe_flag();
  g.data_labels = d.maybe<ChartDataLabels>([&] { return data_labels(d, 2); });
  return g;
}

ChartFill fill(Dice& d) {
  switch (d.below(5)) {
    case 0: return ChartFillNone{};
    case 1: return ChartFillSolid{d.text()};
    case 2: return ChartFillPattern{d.maybe_text(), d.maybe_text()};
    case 3: return ChartFillGradient{d.texts(3)};
    default: return ChartFillUnsupported{};
  }
}

}  // namespace

ChartSpace make_random_chart(uint64_t seed) {
  Dice d(seed);
  ChartSpace c;
  c.chart_type = d.coin() ? "bar" : d.text();
  c.title = d.maybe_text();
  c.legend = d.maybe<ChartLegend>([&] {
    ChartLegend l;
    l.position = d.maybe_text();
    l.visible = d.coin();
    l.overlay = d.coin();
    l.text = d.maybe<ChartTextProperties>([&] { return text_properties(d); });
    return l;
  });
  c.series.resize(d.below(3));
  for (ChartSeries& s : c.series) s = series(d);
  c.axes = d.maybe<ChartAxes>([&] {
    // Each axis has a coin of its own, so the pair can be present with both axes absent.
    return ChartAxes{d.maybe<ChartAxis>([&] { return axis(d); }), d.maybe<ChartAxis>([&] { return axis(d); })};
  });
  c.plot_groups.resize(d.below(3));
  for (ChartPlotGroup& g : c.plot_groups) g = plot_group(d);
  c.axis_list = d.maybe<std::vector<ChartAxis>>([&] {
    std::vector<ChartAxis> axes(d.below(3));
    for (ChartAxis& a : axes) a = axis(d);
    return axes;
  });
  c.text = d.maybe<ChartTextProperties>([&] { return text_properties(d); });
  c.title_text = d.maybe<ChartTextProperties>([&] { return text_properties(d); });
  c.fill = d.maybe<ChartFill>([&] { return fill(d); });
  c.plot_layout = d.maybe<ChartManualLayout>([&] {
    return ChartManualLayout{d.number(), d.number(), d.number(), d.number()};
  });
  return c;
}

ChartSpace make_large_chart(size_t series_count, size_t points) {
  ChartSpace c;
  c.chart_type = "line";
  c.title = "Generated";
  ChartPlotGroup group;
  group.chart_type = "line";
  group.grouping = "standard";
  group.axis_ids = {"500000", "500001"};
  for (size_t s = 0; s < series_count; ++s) {
    ChartSeries one;
    one.name = "Series " + std::to_string(s + 1);
    one.color = "#4472C4";
    one.index = static_cast<double>(s);
    one.order = static_cast<double>(s);
    one.value_format = "General";
    one.categories.reserve(points);
    one.values.reserve(points);
    for (size_t i = 0; i < points; ++i) {
      one.categories.push_back("Category " + std::to_string(i + 1));
      // Every 97th point from 0 on is NaN, so the first value always is. The others lie between 0
      // and 12499.875 in steps of 1/8: for s = 1 and i = 1, 112648 % 100000 = 12648, and divided
      // by 8 that is 1581.
      one.values.push_back(i % 97 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                       : static_cast<double>((i * 7919 + s * 104729) % 100000) / 8.0);
    }
    one.points.emplace();
    // One override every 50 points and, further down, one label every 100: 120 points give
    // overrides at 0, 50 and 100 and labels at 0 and 100. With no points both lists are present
    // but empty.
    for (size_t i = 0; i < points; i += 50) one.points->push_back(ChartPoint{static_cast<double>(i), std::nullopt, "#ED7D31"});
    ChartDataLabels labels;
    labels.show_value = true;
    labels.number_format = "0.0";
    labels.text = ChartTextProperties{"Calibri", 9.0, false, std::nullopt, "#404040", std::nullopt};
    labels.points.emplace();
    for (size_t i = 0; i < points; i += 100) {
      ChartPointLabel label;
      label.index = static_cast<double>(i);
      label.text = "Point " + std::to_string(i);
      label.runs = std::vector<ChartLabelRun>{{ChartLabelRun::Kind::Text, "Value: "}, {ChartLabelRun::Kind::Field, "VALUE"}};
      label.labels.show_value = true;
      labels.points->push_back(std::move(label));
    }
    one.data_labels = std::move(labels);
    one.line = ChartLine{false, "#4472C4", 28575.0};
    one.marker = ChartMarker{"circle", 5.0, "#4472C4"};
    // The same series goes into the chart's own list and into its plot group. The copy must come
    // first, since the next line moves the series away.
    c.series.push_back(one);
    group.series.push_back(std::move(one));
  }
  c.plot_groups = {std::move(group)};
  return c;
}

}  // namespace vmq::pptx::testing

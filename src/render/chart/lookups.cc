/*
 * Resolves what the chart drawers need per point or series: colours, markers, line widths and
 * texts. An explicit setting in the layout wins, and a missing or unusable one falls back to a
 * default, with colours and symbols taken by index from tables of eight. Label texts try the
 * number format code before the plain texts, and the legend builder reuses the colour lookups.
 */
#include "render/chart/lookups.h"

#include <algorithm>
#include <cmath>

#include "render/chart/number_format.h"
#include "render/chart/text_style.h"

namespace vmq::render::chart {

namespace {

constexpr std::string_view kPalette[8] = {"#4472C4", "#ED7D31", "#A5A5A5", "#FFC000",
                                          "#5B9BD5", "#70AD47", "#264478", "#9E480E"};
constexpr uint8_t kDefaultSymbols[8] = {kMarkerDiamond, kMarkerSquare, kMarkerTriangle, kMarkerX,
                                        kMarkerStar,    kMarkerDot,    kMarkerPlus,     kMarkerDash};

std::optional<uint8_t> hex_pair(std::string_view pair) {
  // A pair may be written as a plus sign and one digit, as an unsigned
  // number parse would take it.
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The pair must hold two characters, which parse_hex_rgb ensures by its length test. "+7" gives
  // 7, and "C4" gives 12 * 16 + 4 = 196.
  if (pair[0] == '+') {
    const int d = digit(pair[1]);
    return d < 0 ? std::nullopt : std::optional<uint8_t>(static_cast<uint8_t>(d));
  }
  const int hi = digit(pair[0]), lo = digit(pair[1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<uint8_t>(hi * 16 + lo);
}

}  // namespace

std::string_view palette_color(uint64_t k) { return kPalette[k % 8]; }

std::string series_color(std::string_view color, uint64_t k) {
  return color.empty() ? std::string(palette_color(k)) : css_color(color);
}

std::string point_color(const ChartSeriesRef& ref, uint64_t i, uint64_t k) {
  // A non-empty colour on the point itself beats the series colour; k matters only when both are
  // unset.
  if (const ChartPointLayout* p = ref.point(i); p != nullptr && p->color && !p->color->empty()) {
    return css_color(*p->color);
  }
  return series_color(ref.series->color, k);
}

std::optional<std::array<uint8_t, 3>> parse_hex_rgb(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  }
  std::array<uint8_t, 3> rgb{};
  for (size_t i = 0; i < 3; ++i) {
    auto v = hex_pair(text.substr(2 * i, 2));
    if (!v) return std::nullopt;
    rgb[i] = *v;
  }
  return rgb;
}

uint8_t marker_symbol(const ChartSeriesRef& ref, uint64_t, uint64_t k) {
  uint8_t c = ref.series->marker ? ref.series->marker->symbol : kDefaultSymbols[k % 8];
  // Unknown input is replaced here first, so a returned kMarkerUnknown can only mean that the
  // marker is switched off.
  if (c == kMarkerAuto || c == kMarkerUnknown) c = kDefaultSymbols[k % 8];
  return c == kMarkerNone ? kMarkerUnknown : c;
}

double marker_size(const ChartSeriesRef& ref, uint64_t) {
  double s = 7;
  if (ref.series->marker && ref.series->marker->size) s = *ref.series->marker->size;
  // std::clamp would pass NaN through, hence the test before it. The default 7 comes out as 7 * 4
  // / 3, about 9.33 px.
  if (std::isnan(s)) s = 7;
  return std::clamp(s, 2.0, 72.0) * 4.0 / 3.0;
}

std::optional<double> series_line_width(const ChartSeriesLayout& s) {
  if (s.line && s.line->none) return std::nullopt;
  if (s.line && s.line->width_emu && std::isfinite(*s.line->width_emu)) {
    // 9525 EMU make one pixel at 96 per inch, so 28575 gives a width of 3; thinner lines are
    // raised to 1.
    return std::clamp(*s.line->width_emu / 9525, 1.0, 16.0);
  }
  return 2.0;
}

std::string category_text(const std::vector<ChartSeriesRef>& refs, uint64_t i) {
  for (const ChartSeriesRef& ref : refs) {
    // The first series with an entry at i supplies the text, even an empty one; failing that, the
    // 1-based position is used.
    if (i < ref.series->categories.size()) return ref.series->categories[i];
  }
  return std::to_string(i + 1);
}

std::string number_text(double v) { return plain_number_text(v); }

std::string percent_text(double x) {
  double p = 100 * x;
  // 100 * 0.29 is 28.999999999999996 in a double, which would print as "29.0"; snapping to the
  // whole number gives "29%".
  if (std::fabs(p - std::round(p)) < 1e-6) p = std::round(p);
  return number_text(p) + "%";
}

std::string label_field_text(std::string_view type, const std::vector<ChartSeriesRef>& refs,
                             const ChartSeriesRef& ref, uint64_t i, double total,
                             const std::optional<std::string>& code) {
  if (type == "VALUE") {
    const double v = series_value_at(ref, i).value_or(0.0);
    if (code) {
      if (auto text = format_number_code(v, *code)) return *text;
    }
    return number_text(v);
  }
  if (type == "PERCENTAGE") {
    // The share is passed on as a fraction because format_number_code itself multiplies by 100 for
    // a code with a percent sign: 1 of 4 gives 0.25, which "0%" prints as "25%". A total of zero
    // or less gives a share of 0.
    const double q = total > 0 ? series_value_at(ref, i).value_or(0.0) / total : 0;
    if (code) {
      if (auto text = format_number_code(q, *code)) return *text;
    }
    return percent_text(q);
  }
  if (type == "CATEGORYNAME") return category_text(refs, i);
  if (type == "SERIESNAME") return ref.series->name ? *ref.series->name : std::string();
  return {};
}

std::vector<ChartLegendEntry> legend_entries(const ChartLayout& chart, SeriesBudget& budget) {
  std::vector<const ChartSeriesLayout*> series;
  const bool from_groups = !chart.plot_groups.empty();
  if (from_groups) {
    for (const ChartPlotGroupLayout& group : chart.plot_groups) {
      for (const ChartSeriesLayout& s : group.series) {
        if (series.size() < 8) series.push_back(&s);
      }
    }
  } else {
    for (const ChartSeriesLayout& s : chart.series) {
      if (series.size() < 8) series.push_back(&s);
    }
  }
  auto pie_like = [](const std::string& t) { return t == "doughnut" || t == "ofPie" || t == "pie"; };
  bool per_category = false;
  // A lone column or bar series with varied colours is listed by category, as pie-like charts are.
  if (from_groups && series.size() == 1) {
    for (const ChartPlotGroupLayout& group : chart.plot_groups) {
      const std::string& type = group.chart_type ? *group.chart_type : chart.chart_type;
      if (group.vary_colors && (type == "column" || type == "bar")) per_category = true;
    }
  }
  per_category = per_category || pie_like(chart.chart_type);
  for (const ChartPlotGroupLayout& group : chart.plot_groups) {
    per_category = per_category || (group.chart_type && pie_like(*group.chart_type));
  }
  std::vector<ChartLegendEntry> entries;
  if (per_category) {
    if (series.empty()) return entries;
    const ChartSeriesLayout& s = *series.front();
    const ChartSeriesRef ref = build_series_ref(s, budget);
    // Just the first series is listed, up to eight points. Passing i as the palette index below
    // gives each category its own colour unless the point or the series sets one.
    const uint64_t n = std::min<uint64_t>(point_count(s), 8);
    for (uint64_t i = 0; i < n; ++i) {
      entries.push_back({i < s.categories.size() ? s.categories[i] : std::to_string(i + 1), point_color(ref, i, i)});
    }
    return entries;
  }
  for (size_t j = 0; j < series.size(); ++j) {
    const ChartSeriesLayout& s = *series[j];
    // The index runs on across plot groups, so an unnamed third series is "Series 3" whichever
    // group holds it.
    entries.push_back({s.name ? *s.name : "Series " + std::to_string(j + 1), series_color(s.color, j)});
  }
  return entries;
}

}  // namespace vmq::render::chart

// Per-point lookups of the chart drawers: colours, marker symbols and
// sizes, line widths, category texts, default number and percent texts,
// data-label field texts, and the legend's entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/chart/plot_input.h"

namespace vmq::render::chart {

std::string_view palette_color(uint64_t k);
std::string series_color(std::string_view color, uint64_t k);
std::string point_color(const ChartSeriesRef& ref, uint64_t i, uint64_t k);

// (r, g, b) of "#RRGGBB" or "RRGGBB".
std::optional<std::array<uint8_t, 3>> parse_hex_rgb(std::string_view text);

uint8_t marker_symbol(const ChartSeriesRef& ref, uint64_t i, uint64_t k);  // kMarkerUnknown: no marker
double marker_size(const ChartSeriesRef& ref, uint64_t i);                  // px
std::optional<double> series_line_width(const ChartSeriesLayout& series);  // none: no line

std::string category_text(const std::vector<ChartSeriesRef>& refs, uint64_t i);
std::string number_text(double v);
std::string percent_text(double x);
std::string label_field_text(std::string_view type, const std::vector<ChartSeriesRef>& refs,
                             const ChartSeriesRef& ref, uint64_t i, double total,
                             const std::optional<std::string>& code);

struct ChartLegendEntry {
  std::string label;
  std::string color;
};
std::vector<ChartLegendEntry> legend_entries(const ChartLayout& chart, SeriesBudget& budget);

}  // namespace vmq::render::chart

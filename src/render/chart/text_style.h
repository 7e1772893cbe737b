// Resolved styles of chart texts: points become pixels, unset fields take
// the role's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/chart/chart_views.h"

namespace vmq::render::chart {

struct ChartTextStyle {
  std::string family = "Calibri, sans-serif";
  double size = 10;            // px
  double letter_spacing = 0;   // px, may be negative
  uint16_t weight = 400;
  bool italic = false;
  std::string color = "#222222";
};

ChartTextStyle chart_text_style(const TextPropsView& view, double default_size, uint16_t default_weight);

// max(0, 0.5 x size per character + spacing between characters).
double plain_text_width(std::string_view text, double size, double spacing);

// Unicode scalar values of UTF-8 text.
size_t char_count(std::string_view text);

// "#" in front unless the text already starts with one.
std::string css_color(std::string_view text);

}  // namespace vmq::render::chart

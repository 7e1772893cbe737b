/*
 * Lays out a chart's legend inside the chart box and later draws it. The layout step wraps each
 * entry's label, measures it into an item, packs items into rows, drops rows that do not fit, and
 * records the space the plot must give up. Top and bottom legends flow items along centred rows;
 * other positions stack one item per row. Widths come from the sink's text measurement, with
 * character-based estimates when it gives no usable number. Drawing repeats the layout's
 * size-relative offsets, so both steps need the same text style.
 */
#include "render/chart/legend.h"

#include <algorithm>
#include <cmath>

#include "text/support/unicode.h"

namespace vmq::render::chart {

namespace {

// Widths in thousandths of the font size, indexed by code point minus 0x20. estimate_text_width
// raises smaller ones to half an em, so "i" (230) counts as 0.5 while "W" (890) counts as 0.89.
constexpr uint16_t kAsciiEm[95] = {
    226, 326, 401, 498, 507, 715, 682, 220, 303, 303, 498, 498, 250, 306, 252, 386,  // space to /
    507, 507, 507, 507, 507, 507, 507, 507, 507, 507,                                // 0-9
    268, 268, 498, 498, 498, 464, 894,                                               // : to @
    578, 544, 533, 615, 488, 460, 631, 623, 252, 319, 520, 420, 855,                 // A-M
    646, 662, 516, 673, 543, 460, 488, 642, 568, 890, 519, 488, 468,                 // N-Z
    306, 386, 306, 498, 498, 291,                                                    // [ to `
    479, 526, 423, 526, 498, 305, 470, 526, 230, 240, 454, 230, 799,                 // a-m
    526, 528, 526, 526, 348, 391, 335, 526, 452, 715, 433, 452, 395,                 // n-z
    314, 460, 314, 498};                                                             // { to ~

// Code points, mainly East Asian, that estimate_text_width counts as a full em; others outside
// printable ASCII count as half.
bool is_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// No-break spaces (0xA0, 0x202F) are included, so wrap_text_lines may cut a line after them too.
bool is_white_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Byte offsets of character boundaries, the text's end included.
std::vector<size_t> boundaries(std::string_view text) {
  // The leading 0 makes out[k] the byte length of the first k characters, which wrap_text_lines
  // relies on; "aéb" in UTF-8 gives 0, 1, 3, 4.
  std::vector<size_t> out{0};
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    text::next_code_point(text, pos);
    // Forces at least one byte of progress, so the loop ends even if decoding does not advance.
    if (pos <= at) pos = at + 1;
    out.push_back(std::min(pos, text.size()));
  }
  return out;
}

double legend_text_width(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style, bool horizontal) {
  const std::optional<double> w = measure_chart_text(sink, text, style);
  if (w && std::isfinite(*w) && *w >= 0) return *w;
  // Horizontal items get 13 extra units with an estimated width, as room for error before the next
  // item.
  return estimate_text_width(text, style.size, style.letter_spacing) + (horizontal ? 13 : 0);
}

// Counts each character as half an em, with letter spacing only between characters: four
// characters at size 10 and spacing 1 give 20 + 3 = 23.
double half_em_width(std::string_view text, const ChartTextStyle& style) {
  const double c = static_cast<double>(char_count(text));
  return std::max(0.0, 0.5 * c * style.size + style.letter_spacing * std::max(c - 1, 0.0));
}

// This fallback is coarser than the one in legend_text_width, so without measurement a line
// accepted here can still be given a larger item width.
double wrap_measure(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style) {
  const std::optional<double> w = measure_chart_text(sink, text, style);
  return w && std::isfinite(*w) && *w >= 0 ? *w : half_em_width(text, style);
}

// The 0.85 em added to the width is the swatch column; callers take the same amount off the wrap
// width. At size 10 a one-line item is 14 high in a horizontal legend and 15.3 in a vertical one,
// and each further line adds 12.2. The line count minus one cannot underflow, since
// wrap_text_lines returns at least one line.
LegendItem make_item(const ChartLegendEntry& entry, double wrap_width, const ChartTextStyle& style,
                     ChartDrawContext& context, bool horizontal) {
  LegendItem item;
  item.color = entry.color;
  item.lines = wrap_text_lines(entry.label, wrap_width, style, context.sink);
  double widest = 0;
  for (const std::string& line : item.lines) {
    widest = std::max(widest, legend_text_width(context.sink, line, style, horizontal));
  }
  const double size = style.size;
  item.width = widest + 0.85 * size;
  const double extra = 1.22 * static_cast<double>(item.lines.size() - 1);
  item.height = ((horizontal ? 1.4 : 1.53) + extra) * size;
  return item;
}

}  // namespace

double estimate_text_width(std::string_view text, double size, double spacing) {
  double em = 0;
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = text::next_code_point(text, pos);
    if (pos <= at) pos = at + 1;
    ++count;
    if (c >= 0x20 && c <= 0x7E) em += std::max(kAsciiEm[c - 0x20] / 1000.0, 0.5);
    else em += is_wide(c) ? 1.0 : 0.5;
  }
  const double c = static_cast<double>(count);
  return std::max(0.0, em * size + spacing * std::max(c - 1, 0.0));
}

// Greedy wrapping: each pass takes the longest prefix that fits and cuts it after its last white
// space, or inside the word when it has none. With the half-em fallback at size 10 and a limit of
// 30, "ab cdefg" fits six characters and is cut after the third, giving "ab " and "cdefg". The
// white space stays at the end of its line, and a newline is merely one more place to cut.
std::vector<std::string> wrap_text_lines(std::string_view text, double max_width, const ChartTextStyle& style,
                                         ChartOpSink& sink) {
  std::string_view rest = cut_chars(text, kMaxChartTextChars);
  std::vector<std::string> lines;
  while (!rest.empty()) {
    if (wrap_measure(sink, rest, style) <= max_width) {
      lines.emplace_back(rest);
      break;
    }
    const std::vector<size_t> ends = boundaries(rest);
    // ends[k] is the byte length of the first k characters.
    size_t fit = 1;
    // Starts at two because one character is always taken, however narrow the limit; otherwise the
    // outer loop would never end. Stops at the first prefix that is too wide.
    for (size_t k = 2; k < ends.size(); ++k) {
      if (wrap_measure(sink, rest.substr(0, ends[k]), style) > max_width) break;
      fit = k;
    }
    std::string_view line = rest.substr(0, ends[fit]);
    size_t cut = line.size();
    for (size_t k = fit; k > 0; --k) {
      size_t pos = ends[k - 1];
      if (is_white_space(text::next_code_point(line, pos))) {
        cut = ends[k];
        break;
      }
    }
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
  }
  // Empty text still yields one empty line, which make_item's height calculation needs.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

LegendLayout layout_chart_legend(const ChartLayout& chart, const ChartBox& box, double title_band, bool has_title,
                                 double min_plot_height, const ChartTextStyle& style, ChartDrawContext& context) {
  LegendLayout legend;
  if (!chart.legend_visible) return legend;
  const std::string position = chart.legend_position.value_or("right");
  SeriesBudget budget;
  const std::vector<ChartLegendEntry> entries = legend_entries(chart, budget);
  legend.reserves_space = !chart.legend_overlay;
  const double size = style.size;
  if (position == "top" || position == "bottom") {
    legend.horizontal = true;
    // 19 is the 9.5 margin on both sides, matching the x set below.
    const double available = std::max(box.w - 19, 0.0);
    // With no room beyond the swatch column the legend is left not visible and takes no space.
    if (0.85 * size >= available) return legend;
    legend.visible = true;
    legend.available_width = available;
    legend.rows.emplace_back();
    for (const ChartLegendEntry& entry : entries) {
      LegendItem item = make_item(entry, available - 0.85 * size, style, context, true);
      LegendRow* row = &legend.rows.back();
      // A row's first item is placed even when too wide, so no row is left empty by a break. At
      // size 10 with 200 available, a row of 120 plus the 6.5 gap plus an item of 75 makes 201.5
      // and starts a new row.
      if (!row->items.empty() && row->width + 0.65 * size + item.width > available) {
        legend.rows.emplace_back();
        row = &legend.rows.back();
      }
      if (!row->items.empty()) row->width += 0.65 * size;
      row->width += item.width;
      row->height = std::max(row->height, item.height);
      row->items.push_back(std::move(item));
    }
    // A legend that reserves space must leave the title band, the minimum plot height and the 12
    // unit gap added to its band below; an overlaid one only keeps the 9.5 margin. For a height of
    // 300, a band of 30 and a minimum plot of 100 that is 158 against 260.5.
    const double room = std::max(legend.reserves_space ? box.h - title_band - 12 - min_plot_height
                                                       : box.h - title_band - 9.5,
                                 0.0);
    double total = 0;
    size_t kept = 0;
    // Stops at the first row that does not fit, so later rows are dropped even if they are lower.
    for (; kept < legend.rows.size() && total + legend.rows[kept].height <= room; ++kept) {
      total += legend.rows[kept].height;
    }
    legend.rows.resize(kept);
    legend.h = total;
    legend.x = box.x + 9.5;
    legend.w = available;
    legend.y = position == "top" ? box.y + (has_title ? title_band : 9.5) : box.y + box.h - 9.5 - legend.h;
    if (legend.reserves_space && legend.h > 0) {
      (position == "top" ? legend.top_band : legend.bottom_band) = legend.h + 12;
    }
    return legend;
  }

  legend.visible = true;
  // A third of the box, but never under 1.85 em, so that one em remains for text beside the swatch
  // column.
  const double max_width = std::max(box.w / 3, 1.85 * size);
  for (const ChartLegendEntry& entry : entries) {
    LegendRow row;
    LegendItem item = make_item(entry, max_width - 0.85 * size, style, context, false);
    row.width = item.width;
    row.height = item.height;
    row.items.push_back(std::move(item));
    legend.rows.push_back(std::move(row));
  }
  // Stacked areas and columns list their series top down as they stack.
  size_t next = 0;
  // Walks the rows in step with the groups' series, one row per series in group order. Three
  // stacked columns followed by two lines turn rows 0, 1, 2 into 2, 1, 0 and leave 3 and 4 alone.
  // This must come before the height cut, which drops rows from the end of the final order.
  for (const ChartPlotGroupLayout& group : chart.plot_groups) {
    // Clamped to the rows left, so the range stays valid when there are fewer entries than series.
    const size_t run = std::min(group.series.size(), legend.rows.size() - next);
    const std::string& type = group.chart_type ? *group.chart_type : chart.chart_type;
    const bool stacked = group.grouping == "stacked" || group.grouping == "percentStacked";
    if ((type == "area" || type == "column") && stacked && run > 1) {
      std::reverse(legend.rows.begin() + static_cast<ptrdiff_t>(next),
                   legend.rows.begin() + static_cast<ptrdiff_t>(next + run));
    }
    next += run;
  }
  const double top = box.y + (has_title ? title_band : 0) + (position == "topRight" ? 13 : 0);
  double total = 0, widest = 0;
  size_t kept = 0;
  for (; kept < legend.rows.size() && total + legend.rows[kept].height <= box.y + box.h - top; ++kept) {
    total += legend.rows[kept].height;
    widest = std::max(widest, legend.rows[kept].width);
  }
  legend.rows.resize(kept);
  legend.h = total;
  // The cap matters when estimated widths exceed the wrap width. Zero width makes
  // draw_chart_legend return early.
  legend.w = kept == 0 ? 0 : std::min(widest, max_width);
  legend.x = position == "left" ? box.x + 13 : box.x + box.w - 13 - legend.w;
  // Centred between top and the box's bottom edge: for 40 and 340 with a height of 100, y is 140.
  legend.y = position == "topRight" ? top : std::max(((top + box.y + box.h) - legend.h) / 2, top);
  if (legend.reserves_space && kept > 0) {
    // Space runs from the box edge to the legend's far side plus one em: a legend 80 wide at size
    // 10 takes 13 + 80 + 10 = 103 on either side.
    if (position == "left") legend.left_space = size + legend.x + legend.w - box.x;
    else legend.right_space = size + (box.x + box.w) - legend.x;
  }
  return legend;
}

void draw_chart_legend(const LegendLayout& legend, const ChartTextStyle& style, ChartDrawContext& context) {
  // The negated test also rejects a NaN width.
  if (!legend.visible || !(legend.w > 0)) return;
  const double size = style.size;
  const double swatch = 0.53 * size;
  if (!legend.horizontal) {
    const double text_x = legend.x + 0.85 * size;
    const double text_w = std::max(legend.w - 0.85 * size + 13, 1.0);
    double top = legend.y;
    for (const LegendRow& row : legend.rows) {
      if (row.items.empty()) continue;
      const LegendItem& item = row.items.front();
      emit_fill_rect(context, legend.x, top + 0.5 * size, swatch, swatch, item.color);
      for (size_t i = 0; i < item.lines.size(); ++i) {
        // The swatch's centre lies 0.5 + 0.265 = 0.765 em below the row top; the first line is set
        // 0.24 em below that, so the swatch stays beside the first line of a wrapped label.
        emit_text(context, item.lines[i], text_x, top + 0.765 * size + (1.22 * static_cast<double>(i) + 0.24) * size,
                  text_w, style, TextAlign::left, 0);
      }
      top += row.height;
    }
    return;
  }
  double top = legend.y;
  for (const LegendRow& row : legend.rows) {
    if (row.items.empty()) continue;
    // Centres each row on its own; a row wider than the available width starts at the left edge.
    double x = legend.x + std::max((legend.available_width - row.width) / 2, 0.0);
    const double middle = top + row.height / 2;
    for (const LegendItem& item : row.items) {
      emit_fill_rect(context, x, middle - 0.265 * size, swatch, swatch, item.color);
      const double text_w = std::max(item.width - 0.85 * size + 13, 1.0);
      const double lines = static_cast<double>(item.lines.size());
      for (size_t i = 0; i < item.lines.size(); ++i) {
        // Spreads the lines evenly about the row's middle, then shifts them by 0.24 em: two lines
        // at size 10 land at -3.7 and +8.5.
        const double y =
            middle - (lines - 1) * 1.22 * size / 2 + 0.24 * size + static_cast<double>(i) * 1.22 * size;
        emit_text(context, item.lines[i], x + 0.85 * size, y, text_w, style, TextAlign::left, 0);
      }
      // Must stay the same 0.65 em gap the layout counted in row.width, or the row would no longer
      // be centred.
      x += item.width + 0.65 * size;
    }
    top += row.height;
  }
}

}  // namespace vmq::render::chart

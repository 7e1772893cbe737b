// What recurs in every corner of a chart part: colours against the chart's
// theme, text properties and their merging, plain texts of titles and
// names, formulas, lines, one-letter numbers, flags, gradient stops and the
// default colour of a series position. None fails: what cannot be read
// comes back as none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_styles.h"
#include "pptx/read/chart/chart_node.h"

namespace vmq::pptx::chart {

// "#RRGGBB" ("#RRGGBBAA" below full opacity) of the first child element
// that reads as a colour.
std::optional<std::string> color_of_children(const ChartNode& holder, const ChartReadContext& context);

// The defRPr at or below the node, else its rPr; none when neither sets anything.
std::optional<ChartTextProperties> read_text_properties(const ChartNode* node, const ChartReadContext& context);
ChartTextProperties read_chart_run_properties(const ChartNode& properties, const ChartReadContext& context);
// Field by field, the primary's value when set.
ChartTextProperties merge_chart_text_properties(const ChartTextProperties& primary,
                                                const ChartTextProperties& fallback);
bool chart_text_properties_is_empty(const ChartTextProperties& text);

// A title's or name's text: its rich text runs joined, else its cached "v".
std::optional<std::string> read_chart_text(const ChartNode* node);
// The "t" nodes at or below the node, at most 100,000.
std::vector<const ChartNode*> collect_text_elements(const ChartNode& node);
// The trimmed text of the "f" at or below the node.
std::optional<std::string> read_formula(const ChartNode* node);
// The line of an spPr's "ln".
std::optional<ChartLine> read_chart_line(const ChartNode* shape_properties, const ChartReadContext& context);
// The value of the first child with this one-letter name as a strict
// decimal number (optional sign, no white space), finite.
std::optional<double> read_child_number(const ChartNode& node, std::string_view letter);
// "1"/"true" true, "0"/"false" false, of the first child with this name.
std::optional<bool> read_bool_child(const ChartNode& node, std::string_view local);
// The colours of the first ten stops of a gradFill's gsLst; none when a stop
// has no colour or there is no stop.
std::optional<std::vector<std::string>> read_gradient_colors(const ChartNode& gradient,
                                                             const ChartReadContext& context);
// "#" and the theme's accent (n mod 6) + 1.
std::string default_series_color(const ChartReadContext& context, uint64_t position);

}  // namespace vmq::pptx::chart

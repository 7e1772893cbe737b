/*
 * Turns one chart point into its label: picks the style that applies, builds the text, then emits
 * an optional legend key and the text lines around an anchor given by the caller. Text comes from
 * custom runs first, then a fixed label text, then parts switched on by the style. Drawing stops
 * before any output when the point has no value or no label text.
 */
#include "render/chart/data_labels.h"

#include <cmath>

#include "render/chart/axes.h"
#include "render/chart/lookups.h"
#include "render/chart/number_format.h"

namespace vmq::render::chart {

// A point style replaces the series style as a whole; fields unset in it are not filled from the
// series here. The pointer borrows from the views behind `ref`, and is null when neither level has
// labels.
const ChartDataLabelStyle* effective_label_style(const ChartSeriesRef& ref, uint64_t point_index) {
  if (const ChartPointLayout* p = ref.point(point_index); p != nullptr && p->labels) return &*p->labels;
  return ref.series->labels ? &*ref.series->labels : nullptr;
}

std::optional<std::string> data_label_text(const ChartPlotInput& plot, const ChartSeriesRef& ref, uint64_t i,
                                           double total) {
  const ChartPointLayout* point = ref.point(i);
  const ChartDataLabelStyle* style = effective_label_style(ref, i);
  // Custom runs win over everything else, even with no style or with all show flags off. The style
  // then only supplies the number format for field runs.
  if (point != nullptr && point->label_runs != nullptr) {
    std::string text;
    const std::optional<std::string> code = style ? style->number_format : std::nullopt;
    for (const pptx::ChartLabelRun& run : *point->label_runs) {
      text += run.kind == pptx::ChartLabelRun::Kind::Field ? label_field_text(run.value, plot.series, ref, i, total, code)
                                                           : run.value;
    }
    return text;
  }
  if (point != nullptr && point->label_text) return *point->label_text;
  // The legend key flag is not tested, so a style showing only the key gives no text and
  // draw_data_label draws nothing.
  if (style == nullptr || !(style->show_series_name || style->show_category_name || style->show_value ||
                            style->show_percent || style->show_bubble_size)) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  if (style->show_series_name && ref.series->name) parts.push_back(*ref.series->name);
  if (style->show_category_name) parts.push_back(category_text(plot.series, i));
  const double v = series_value_at(ref, i).value_or(0.0);
  if (style->show_value) {
    std::optional<std::string> formatted;
    if (style->number_format) formatted = format_number_code(v, *style->number_format);
    parts.push_back(formatted ? *formatted : number_text(v));
  }
  // A total of zero or less yields 0 instead of a division; 25 of 200 is passed on as 0.125.
  if (style->show_percent) parts.push_back(percent_text(total > 0 ? v / total : 0));
  if (style->show_bubble_size) {
    double b = 0;
    if (i < ref.series->bubble_sizes.size() && std::isfinite(ref.series->bubble_sizes[i]) &&
        ref.series->bubble_sizes[i] > 0) {
      b = ref.series->bubble_sizes[i];
    }
    parts.push_back(plain_number_text(b));
  }
  // Only an unset separator becomes ", "; one set to an empty string joins the parts directly.
  const std::string separator = style->separator ? *style->separator : ", ";
  std::string text;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += separator;
    text += parts[k];
  }
  return text;
}

void draw_data_label(ChartDrawContext& context, const ChartPlotInput& plot, const ChartSeriesRef& ref,
                     uint64_t series_index, uint64_t i, double x, double y, double box_width, double total,
                     bool centred) {
  if (!series_value_at(ref, i) || !context.can_draw()) return;
  const std::optional<std::string> text = data_label_text(plot, ref, i, total);
  if (!text) return;
  const ChartDataLabelStyle* style = effective_label_style(ref, i);
  if (style != nullptr && style->show_legend_key) {
    // The key spans x - 10 to x - 3, which leaves 3 units before the anchor.
    emit_fill_rect(context, x - 10, y - 7, 7, 7, point_color(ref, i, series_index));
  }
  const TextPropsView view = style ? text_over(style->text, plot.chart_text) : plot.chart_text;
  const ChartTextStyle text_style = chart_text_style(view, 10, 400);
  const double lh = 1.2 * text_style.size;
  const std::vector<std::string> lines = label_lines(*text);
  // Centres the block of lines on y: at size 10 the pitch is 12, so two lines sit at -6 and +6,
  // three at -12, 0 and +12.
  const double middle = (static_cast<double>(lines.size()) - 1) / 2;
  for (size_t k = 0; k < lines.size(); ++k) {
    emit_text(context, lines[k], x, y + (static_cast<double>(k) - middle) * lh, box_width, text_style,
              centred ? TextAlign::centered : TextAlign::left, 0);
  }
}

}  // namespace vmq::render::chart

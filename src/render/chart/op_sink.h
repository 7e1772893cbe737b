// The drawing vocabulary of charts: filled rectangles, text lines, stroked
// segments and paths, turned into the child primitives of the chart's
// primitive under the chart's op count and the render's primitive budget.
// Text goes through the slide's chart label layouter, which also measures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layout_error.h"
#include "display/records/primitive.h"
#include "render/chart/text_style.h"
#include "render/chart_label/chart_label.h"

namespace vmq::render::chart {

using ChartTextLayouter = std::function<display::LayoutResult<display::Primitive>(const ChartLabelRequest&)>;

inline constexpr uint64_t kChartOpBudget = 100000;
inline constexpr uint64_t kChartMeasureBudget = 100000;
inline constexpr size_t kMaxChartTextChars = 120;

struct ChartOpSink {
  ChartOpSink(ChartTextLayouter layouter, uint64_t budget, uint32_t object_id)
      : layouter(std::move(layouter)), budget(budget), object_id(object_id) {}

  std::optional<display::LayoutError> error;  // set once: the sink has failed
  std::vector<display::Primitive> primitives;
  ChartTextLayouter layouter;
  uint64_t budget;
  uint32_t object_id;
  uint64_t measures_left = kChartMeasureBudget;

  bool healthy() const { return !error; }
};

enum class TextAlign : uint8_t { left, centered };

struct FillRectOp {
  std::string color;
  double x, y, w, h;
};
struct TextOp {
  std::string text;
  ChartTextStyle style;
  double x, y, width, rotation;
  TextAlign align;
};
struct LineOp {
  std::string color;
  double x1, y1, x2, y2, width;
};
struct PathOp {
  drawingml::PathCommands commands;  // slide px
  std::string fill;
  std::optional<std::string> stroke;
  double stroke_width = 0;
  double x, y, w, h;
};

bool push_fill_rect(ChartOpSink& sink, const FillRectOp& op);
bool push_text(ChartOpSink& sink, const TextOp& op);
bool push_line(ChartOpSink& sink, const LineOp& op);
bool push_path(ChartOpSink& sink, PathOp op);

struct ChartDrawContext {
  ChartOpSink& sink;
  uint64_t ops_left = kChartOpBudget;

  bool can_draw() const { return ops_left > 0 && sink.budget > 0 && sink.healthy(); }
  // Counts one pushed op; a refused push ends the chart's drawing.
  void count(bool pushed) { ops_left = pushed ? ops_left - 1 : 0; }
};

void emit_fill_rect(ChartDrawContext& context, double x, double y, double w, double h, std::string_view color);
void emit_text(ChartDrawContext& context, std::string_view text, double x, double baseline, double width,
               const ChartTextStyle& style, TextAlign align, double rotation);
void emit_line(ChartDrawContext& context, double x1, double y1, double x2, double y2, std::string_view color,
               double width);
void emit_path(ChartDrawContext& context, double x, double y, double w, double h, drawingml::PathCommands commands,
               std::string_view fill, std::optional<std::string_view> stroke, double stroke_width);

// The advance width of the text (cut to 120 characters, as drawn); nothing
// once the sink failed or the chart's measurements are spent.
std::optional<double> measure_chart_text(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style);
// The measured width when it is a finite non-negative number, else the
// plain estimate.
double text_width_or_estimate(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style);

// r, g, b, a of "#RRGGBB" / "#RRGGBBAA" (the "#" optional).
std::optional<std::array<uint8_t, 4>> parse_hex_color(std::string_view text);

// The first `max_chars` characters of UTF-8 text.
std::string_view cut_chars(std::string_view text, size_t max_chars);

}  // namespace vmq::render::chart

/*
 * Turns chart drawing calls into display primitives appended to the sink. The emit functions check
 * the context and build an op; the matching push function spends one unit of the sink's primitive
 * budget, places a box and describes the shape inside it in fractions of that box. Text follows
 * the same path but is laid out by the sink's layouter, whose first error is stored in the sink
 * and makes later pushes and measurements refuse. Measuring shares that layouter and error but has
 * its own allowance. A refused push zeroes the context's op count, so a chart stops drawing at its
 * first refusal.
 */
#include "render/chart/op_sink.h"

#include <algorithm>
#include <cmath>

#include "display/units.h"
#include "text/support/unicode.h"

namespace vmq::render::chart {

namespace {

float narrow(double v) {
  // NaN and infinities become 0. The clamp precedes the cast because converting a double beyond
  // float's range is undefined; 1e300 is first cut to 1e12.
  if (!std::isfinite(v)) return 0;
  return display::clamp_px(static_cast<float>(std::clamp(v, -1e12, 1e12)));
}

display::Primitive shape_primitive(const ChartOpSink& sink, double x, double y, double w, double h) {
  display::Primitive p;
  p.objectId = sink.object_id;
  p.x = narrow(x);
  p.y = narrow(y);
  p.w = narrow(w);
  p.h = narrow(h);
  return p;
}

display::PrimitiveStroke stroke_of(std::string_view color, double width) {
  display::PrimitiveStroke stroke;
  stroke.color = css_color(color);
  stroke.width = narrow(width);
  return stroke;
}

// Where v lies along one side of a box, 0 at the origin and 1 at the far end. A zero side, such as
// the height of a horizontal line, gives 0 instead of a division by zero.
double fraction(double v, double origin, double size) { return size == 0 ? 0 : (v - origin) / size; }

// Takes the budget unit at once, so call it only when a primitive is certain to follow. push_text
// can still fail in layout and does its own accounting.
bool admit(ChartOpSink& sink) {
  if (sink.budget == 0 || !sink.healthy()) return false;
  --sink.budget;
  return true;
}

// Holds what drawing and measuring have in common, so both use the same font settings; the caller
// adds colour, width and, for drawing, the position.
ChartLabelRequest label_request(const ChartOpSink& sink, std::string_view text, const ChartTextStyle& style) {
  ChartLabelRequest r;
  r.family = style.family;
  r.size = style.size;
  r.letter_spacing = style.letter_spacing;
  r.weight = style.weight;
  r.italic = style.italic;
  r.text = std::string(text);
  r.object_id = sink.object_id;
  return r;
}

}  // namespace

std::string_view cut_chars(std::string_view text, size_t max_chars) {
  size_t pos = 0;
  for (size_t n = 0; n < max_chars && pos < text.size(); ++n) {
    const size_t at = pos;
    text::next_code_point(text, pos);
    // Forces at least one byte of progress if the decoder did not advance, so the scan cannot
    // stall on one position.
    if (pos <= at) pos = at + 1;
  }
  return text.substr(0, std::min(pos, text.size()));
}

bool push_fill_rect(ChartOpSink& sink, const FillRectOp& op) {
  if (!admit(sink)) return false;
  display::Primitive p = shape_primitive(sink, op.x, op.y, op.w, op.h);
  display::ShapeContent shape;
  shape.geometry = "rect";
  // The path is the unit square; the primitive's x, y, w and h give it its place and size.
  shape.path = {{drawingml::PathMove{0, 0}}, {drawingml::PathLine{1, 0}}, {drawingml::PathLine{1, 1}},
                {drawingml::PathLine{0, 1}}, {drawingml::PathClose{}}};
  shape.fill = display::Paint{display::SolidPaint{css_color(op.color)}};
  p.content = std::move(shape);
  sink.primitives.push_back(std::move(p));
  return true;
}

bool push_line(ChartOpSink& sink, const LineOp& op) {
  if (!admit(sink)) return false;
  auto origin = [](double a, double b) { return b < a ? b : a; };  // a NaN comparison keeps the first
  // The box starts at the smaller coordinates and has absolute sizes, so the direction survives
  // only in the path. From (10, 30) to (50, 10) the box is at (10, 10), 40 by 20, and the path
  // runs from (0, 1) to (1, 0).
  const double ox = origin(op.x1, op.x2), oy = origin(op.y1, op.y2);
  const double w = std::fabs(op.x2 - op.x1), h = std::fabs(op.y2 - op.y1);
  display::Primitive p = shape_primitive(sink, ox, oy, w, h);
  display::ShapeContent shape;
  shape.geometry = "line";
  shape.path = {{drawingml::PathMove{fraction(op.x1, ox, w), fraction(op.y1, oy, h)}},
                {drawingml::PathLine{fraction(op.x2, ox, w), fraction(op.y2, oy, h)}}};
  shape.stroke = stroke_of(op.color, op.width);
  p.content = std::move(shape);
  sink.primitives.push_back(std::move(p));
  return true;
}

// Takes the op by value because its commands are rewritten in place from slide px to box fractions
// and then moved into the shape. With x 100 and w 50, a px of 125 becomes 0.5.
bool push_path(ChartOpSink& sink, PathOp op) {
  if (!admit(sink)) return false;
  display::Primitive p = shape_primitive(sink, op.x, op.y, op.w, op.h);
  display::ShapeContent shape;
  shape.geometry = "custom";
  auto map = [&](double& px, double& py) {
    px = fraction(px, op.x, op.w);
    py = fraction(py, op.y, op.h);
  };
  for (drawingml::GeometryPathCommand& c : op.commands) {
    std::visit(
        [&](auto& cmd) {
          using C = std::decay_t<decltype(cmd)>;
          // Control points must be mapped along with end points or curves would mix two coordinate
          // systems. Kinds not listed here pass through unchanged.
          if constexpr (std::is_same_v<C, drawingml::PathMove> || std::is_same_v<C, drawingml::PathLine>) {
            map(cmd.x, cmd.y);
          } else if constexpr (std::is_same_v<C, drawingml::PathQuad>) {
            map(cmd.cpx, cmd.cpy);
            map(cmd.x, cmd.y);
          } else if constexpr (std::is_same_v<C, drawingml::PathCubic>) {
            map(cmd.cp1x, cmd.cp1y);
            map(cmd.cp2x, cmd.cp2y);
            map(cmd.x, cmd.y);
          }
        },
        c.value);
  }
  shape.path = std::move(op.commands);
  shape.fill = display::Paint{display::SolidPaint{css_color(op.fill)}};
  if (op.stroke) shape.stroke = stroke_of(*op.stroke, op.stroke_width);
  p.content = std::move(shape);
  sink.primitives.push_back(std::move(p));
  return true;
}

bool push_text(ChartOpSink& sink, const TextOp& op) {
  if (sink.budget == 0 || !sink.healthy()) return false;
  ChartLabelRequest r = label_request(sink, op.text, op.style);
  r.color = css_color(op.style.color);
  r.x = op.x;
  r.baseline = op.y;
  r.width = op.width;
  r.rotation = op.rotation;
  r.centered = op.align == TextAlign::centered;
  // A sink without a layouter yields the missing-font error, since calling an empty std::function
  // would throw.
  auto laid = sink.layouter ? sink.layouter(r) : display::LayoutResult<display::Primitive>(
                                                     display::LayoutError::no_font_registered());
  if (!laid) {
    sink.error = laid.error();
    return false;
  }
  // Spent only after a successful layout; a failed one leaves the budget as it was.
  --sink.budget;
  sink.primitives.push_back(std::move(*laid));
  return true;
}

void emit_fill_rect(ChartDrawContext& context, double x, double y, double w, double h, std::string_view color) {
  // The negated comparisons also turn away NaN sizes, and nothing is counted for a rectangle
  // dropped here.
  if (!(w > 0) || !(h > 0) || !context.can_draw()) return;
  context.count(push_fill_rect(context.sink, {std::string(color), x, y, w, h}));
}

void emit_text(ChartDrawContext& context, std::string_view text, double x, double baseline, double width,
               const ChartTextStyle& style, TextAlign align, double rotation) {
  if (text.empty() || !(width > 0) || !context.can_draw()) return;
  context.count(push_text(context.sink, {std::string(cut_chars(text, kMaxChartTextChars)), style, x, baseline, width,
                                         rotation, align}));
}

void emit_line(ChartDrawContext& context, double x1, double y1, double x2, double y2, std::string_view color,
               double width) {
  if (!context.can_draw()) return;
  context.count(push_line(context.sink, {std::string(color), x1, y1, x2, y2, width}));
}

void emit_path(ChartDrawContext& context, double x, double y, double w, double h, drawingml::PathCommands commands,
               std::string_view fill, std::optional<std::string_view> stroke, double stroke_width) {
  if (commands.empty() || !context.can_draw()) return;
  PathOp op{std::move(commands), std::string(fill), std::nullopt, stroke_width, x, y, w, h};
  if (stroke) op.stroke = std::string(*stroke);
  context.count(push_path(context.sink, std::move(op)));
}

std::optional<double> measure_chart_text(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style) {
  if (sink.budget == 0 || !sink.healthy() || sink.measures_left == 0) return std::nullopt;
  // Counts attempts, so a failed layout uses up a measurement too. The laid out primitive is
  // discarded, which is why the primitive budget stays untouched.
  --sink.measures_left;
  ChartLabelRequest r = label_request(sink, cut_chars(text, kMaxChartTextChars), style);
  r.color = "#000000";
  r.width = 1;
  auto laid = sink.layouter ? sink.layouter(r) : display::LayoutResult<display::Primitive>(
                                                     display::LayoutError::no_font_registered());
  if (!laid) {
    sink.error = laid.error();
    return std::nullopt;
  }
  const display::TextBoxContent* box = laid->text_box();
  if (box == nullptr || box->lines.empty()) return std::nullopt;
  return box->lines.front().width;
}

double text_width_or_estimate(ChartOpSink& sink, std::string_view text, const ChartTextStyle& style) {
  const std::optional<double> w = measure_chart_text(sink, text, style);
  if (w && std::isfinite(*w) && *w >= 0) return *w;
  return plain_text_width(text, style.size, style.letter_spacing);
}

std::optional<std::array<uint8_t, 4>> parse_hex_color(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts opaque and is overwritten only by a fourth digit pair: "#FF8000" gives 255, 128,
  // 0, 255, while "#FF800080" ends in 128.
  std::array<uint8_t, 4> out{0, 0, 0, 255};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

}  // namespace vmq::render::chart

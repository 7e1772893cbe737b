/*
 * Converts model colours, gradients and fills into colour texts and paints. fill_paint tries
 * gradient_paint first and falls back to the solid colour, and both resolve colours through
 * color_text, so opaque and translucent colours are spelled alike everywhere.
 */
#include "display/paint/paint_conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "drawingml/color/color_resolution.h"

namespace vmq::display {

namespace {

GradientType gradient_type_of(const std::string& type) {
  if (type == "radial") return GradientType::radial;
  if (type == "rectangular") return GradientType::rectangular;
  if (type == "path") return GradientType::path;
  return GradientType::linear;
}

// The total order of floats (-NaN < -inf < ... < -0 < +0 < ... < +inf < NaN)
// as an integer key.
int32_t total_order_key(float value) {
  // Negative floats have bits that grow with magnitude, so flipping all but the sign bit reverses
  // them: -0 becomes -1, just below +0 at 0. Unlike a plain <, this key also gives NaN a fixed
  // place, which std::stable_sort needs for a valid ordering.
  const int32_t bits = std::bit_cast<int32_t>(value);
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}

}  // namespace

std::optional<std::string> color_text(const drawingml::ColorValue* color, const drawingml::ThemeColorsView& colors) {
  std::optional<std::string> text = drawingml::resolve_color_hex_alpha(color, &colors);
  if (!text) return std::nullopt;
  // "#3366CCFF" becomes "#3366CC"; other alpha bytes stay.
  if (text->size() == 9 && text->compare(7, 2, "FF") == 0) text->resize(7);
  return text;
}

std::optional<Paint> gradient_paint(const drawingml::GradientFill& gradient, const drawingml::ThemeColorsView& colors) {
  GradientPaint paint;
  paint.gradientType = gradient_type_of(gradient.type);
  for (const drawingml::GradientStop& stop : gradient.stops) {
    std::optional<std::string> color = color_text(&stop.color, colors);
    if (!color) continue;
    // Stop positions count in 100000ths, so 50000 becomes 0.5.
    const float position = std::clamp(static_cast<float>(stop.position / 100000.0), 0.0f, 1.0f);
    paint.stops.push_back(PaintStop{position, std::move(*color)});
  }
  // A returned gradient therefore has at least one stop, which outline_to_stroke relies on when it
  // reads the front one.
  if (paint.stops.empty()) return std::nullopt;
  std::stable_sort(paint.stops.begin(), paint.stops.end(), [](const PaintStop& a, const PaintStop& b) {
    return total_order_key(a.position) < total_order_key(b.position);
  });
  if (gradient.angle) paint.angleDeg = static_cast<float>(*gradient.angle);
  return Paint(std::move(paint));
}

std::optional<Paint> fill_paint(const drawingml::ShapeFill* fill, const drawingml::ThemeColorsView& colors) {
  if (!fill || fill->type == "none") return std::nullopt;
  if (fill->gradient) {
    if (std::optional<Paint> paint = gradient_paint(*fill->gradient, colors)) return paint;
  }
  std::optional<std::string> color = color_text(fill->color, colors);
  if (!color) return std::nullopt;
  return Paint(SolidPaint{std::move(*color)});
}

bool is_transparent_color(const std::string& text) {
  return text.size() == 9 && text.compare(7, 2, "00") == 0;
}

}  // namespace vmq::display

/*
 * Turns outlines, line ends and outer shadows into display-list records. outline_to_stroke settles
 * the colour and pixel width before calling line_end, because heads are sized from that width.
 * outer_shadow_to_shadow turns a direction and distance into a pixel offset, applies the node's
 * flips and rotation when the shadow follows the shape, and last adds the shift that keeps the
 * anchor point in place under scaling.
 */
#include "display/paint/stroke_and_shadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "display/paint/paint_conversion.h"
#include "display/units.h"

namespace vmq::display {

namespace {

float head_factor(const std::optional<std::string>& size) {
  if (size && *size == "sm") return 2;
  if (size && *size == "lg") return 5;
  return 3;
}

// The point a scaled shadow keeps in place, from its alignment name.
float anchor_x(std::string_view alignment, const float box[4]) {
  const float x = box[0], w = box[2];
  if (alignment.size() == 1) {
    if (alignment == "l") return x;
    if (alignment == "r") return x + w;
  } else if (alignment.size() == 2) {
    if (alignment == "tl" || alignment == "bl") return x;
    if (alignment == "tr" || alignment == "br") return x + w;
  }
  return x + w / 2;
}

// Names not matched here give the bottom edge, while anchor_x gives the horizontal centre, so an
// unknown alignment anchors at bottom centre.
float anchor_y(std::string_view alignment, const float box[4]) {
  const float y = box[1], h = box[3];
  switch (alignment.size()) {
    case 1:
      if (alignment == "l" || alignment == "r") return y + h / 2;
      return alignment == "t" ? y : y + h;
    case 2:
      return alignment == "tl" || alignment == "tr" ? y : y + h;
    case 3:
      return alignment == "ctr" ? y + h / 2 : y + h;
    default:
      return y + h;
  }
}

}  // namespace

std::optional<PrimitiveLineEnd> line_end(const std::optional<drawingml::LineEnd>& end, float stroke_width) {
  if (!end || end->type == "none") return std::nullopt;
  // The floor keeps heads visible on thin lines: a 1 px stroke with an "lg" end gets 5 *
  // 2.6456692, about 13.23 px.
  const float s = std::max(stroke_width, 2.6456692f);
  return PrimitiveLineEnd{end->type, head_factor(end->width) * s, head_factor(end->length) * s};
}

std::optional<PrimitiveStroke> outline_to_stroke(const drawingml::ShapeOutline& outline,
                                                 const drawingml::ThemeColorsView& colors) {
  PrimitiveStroke stroke;
  if (std::optional<std::string> color = color_text(outline.color, colors)) {
    stroke.color = std::move(*color);
  } else {
    if (!outline.gradient) return std::nullopt;
    std::optional<Paint> paint = gradient_paint(*outline.gradient, colors);
    if (!paint) return std::nullopt;
    // The stops are sorted, so this is the colour at the lowest position. It must be copied before
    // the paint is moved on the next line.
    stroke.color = paint->gradient()->stops.front().color;
    stroke.paint = std::move(paint);
  }
  // Zero counts as usable and stays 0 px; only absent, negative or non-finite widths fall back to
  // 1 px. A width of 12700 gives about 1.33 px.
  const bool usable_width = outline.width && std::isfinite(*outline.width) && !(*outline.width < 0);
  stroke.width = usable_width ? static_cast<float>(*outline.width / 9525.0) : 1.0f;
  stroke.join = outline.join;
  stroke.dashed = outline.style && *outline.style != "solid";
  stroke.headEnd = line_end(outline.head_end, stroke.width);
  stroke.tailEnd = line_end(outline.tail_end, stroke.width);
  return stroke;
}

std::optional<PrimitiveShadow> outer_shadow_to_shadow(const drawingml::OuterShadow& shadow,
                                                      const drawingml::ThemeColorsView& colors,
                                                      const ShadowPlacement& placement) {
  std::optional<std::string> color = color_text(shadow.color, colors);
  if (!color || is_transparent_color(*color)) return std::nullopt;

  // Directions are in 60000ths of a degree: 5400000 is 90 degrees, which points straight down
  // because y grows downwards.
  const double angle = static_cast<double>(shadow.direction) / 60000.0 * std::numbers::pi / 180.0;
  const double distance = static_cast<double>(shadow.distance);
  float dx = static_cast<float>(std::cos(angle) * distance) * placement.scaleX;
  float dy = static_cast<float>(std::sin(angle) * distance) * placement.scaleY;
  // Flips come before the rotation; swapping the two would turn a singly flipped shape's shadow
  // the wrong way.
  if (shadow.rotate_with_shape) {
    if (placement.flipH) dx = -dx;
    if (placement.flipV) dy = -dy;
    const float r = placement.rotationDeg * 0.017453292f;
    // Both results are computed from the old dx and dy before either is overwritten. At 90 degrees
    // an offset of (4, 0) becomes (0, 4).
    const float rx = std::cos(r) * dx - std::sin(r) * dy;
    const float ry = std::cos(r) * dy + std::sin(r) * dx;
    dx = rx;
    dy = ry;
  }
  float sx = static_cast<float>(shadow.scale_x);
  float sy = static_cast<float>(shadow.scale_y);
  if (!std::isfinite(sx)) sx = 1;
  if (!std::isfinite(sy)) sy = 1;
  // Only an exact zero drops the shadow; negative scales carry on.
  if (sx == 0 || sy == 0) return std::nullopt;

  // One blur radius serves both axes, so it is scaled by the mean of the two placement scales.
  const float blur = (placement.scaleX + placement.scaleY) * static_cast<float>(shadow.blur_radius) * 0.5f;
  // Scaling about the origin moves a point p to s * p, and adding (1 - s) * p brings it back. With
  // x 100, w 200, centre alignment and sx 1.5, the anchor is 200 and dx changes by -100: 300 - 100
  // = 200.
  dx += (1 - sx) * anchor_x(shadow.alignment, placement.box);
  dy += (1 - sy) * anchor_y(shadow.alignment, placement.box);

  PrimitiveShadow out;
  out.color = std::move(*color);
  out.blur = clamp_px(blur);
  out.dx = clamp_px(dx);
  out.dy = clamp_px(dy);
  out.scaleX = sx;
  out.scaleY = sy;
  return out;
}

}  // namespace vmq::display

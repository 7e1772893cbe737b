/*
 * Turns colour and stroke requests into model fills and outlines, and model values back into the
 * colours and point widths that edit records report. Fill and stroke requests both go through
 * parse_edit_color, so they accept the same spellings and fail with the same message. The model
 * holds outline widths in EMU while requests and records use points, and kEmuPerPoint converts in
 * both directions.
 */
#include "edit/shape_edits/shape_style.h"

#include <cmath>

#include "edit/shapes/theme_colors.h"
#include "edit/style/message_values.h"

namespace vmq::edit {
namespace {

constexpr double kEmuPerPoint = 12700;

EditError geometry_error(std::string message) {
  return EditError::with_text(EditErrorKind::InvalidGeometry, std::move(message));
}

}  // namespace

// At most one "#" is dropped: "#1a2b3c" gives "1A2B3C", while "##1a2b3" fails on the second "#".
// Empty text fails on its length.
EditResult<drawingml::ColorValue> parse_edit_color(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  std::string rgb;
  bool valid = digits.size() == 6;
  for (char c : digits) {
    if (!valid) break;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
      rgb += c;
    } else if (c >= 'a' && c <= 'f') {
      rgb += static_cast<char>(c - 'a' + 'A');
    } else {
      valid = false;
    }
  }
  if (!valid) return geometry_error("color " + quoted_text(text) + " must be a six-digit hex value");
  drawingml::ColorValue color;
  color.rgb = std::move(rgb);
  return color;
}

EditResult<drawingml::ShapeFill> normalize_fill_color(const std::optional<std::string>& color) {
  if (!color) return drawingml::ShapeFill{"none", std::nullopt, std::nullopt};
  auto parsed = parse_edit_color(*color);
  if (!parsed) return parsed.error();
  return drawingml::ShapeFill{"solid", std::move(*parsed), std::nullopt};
}

std::optional<std::string> fill_color_hex(const drawingml::ShapeFill& fill, const drawingml::ThemeColorsView& colors) {
  if (fill.type == "none") return std::nullopt;
  return resolve_theme_color(fill.color, colors);
}

EditResult<drawingml::ShapeOutline> normalize_stroke(const std::optional<drawingml::ShapeOutline>& existing,
                                                     const ShapeStroke& stroke) {
  std::optional<drawingml::ColorValue> color;
  if (stroke.color) {
    auto parsed = parse_edit_color(*stroke.color);
    if (!parsed) return parsed.error();
    color = std::move(*parsed);
  }
  // Zero is accepted and counts as a given width, unlike an absent one. NaN and infinities are
  // refused.
  if (stroke.widthPt && !(std::isfinite(*stroke.widthPt) && *stroke.widthPt >= 0 && *stroke.widthPt <= 1000)) {
    return geometry_error("stroke width " + plain_decimal(*stroke.widthPt) + "pt is outside the safe range");
  }
  if (!stroke.color && !stroke.widthPt) return drawingml::ShapeOutline{};
  drawingml::ShapeOutline outline = existing.value_or(drawingml::ShapeOutline{});
  if (color) {
    outline.color = std::move(color);
    outline.gradient.reset();
    // The default goes in before the requested width is applied, so a request with both colour and
    // width ends up with its own width.
    if (!outline.width) outline.width = kEmuPerPoint;
  } else if (!outline.color && !outline.gradient) {
    drawingml::ColorValue black;
    black.rgb = "000000";
    outline.color = std::move(black);
  }
  // A request of 2.25 pt is stored as 28575 EMU.
  if (stroke.widthPt) outline.width = *stroke.widthPt * kEmuPerPoint;
  return outline;
}

std::optional<StrokeView> stroke_view(const drawingml::ShapeOutline& outline, const drawingml::ThemeColorsView& colors) {
  auto color = resolve_theme_color(outline.color, colors);
  if (!color) return std::nullopt;
  StrokeView view{std::move(*color), std::nullopt};
  // A missing or non-finite width leaves widthPt empty while the colour is still reported.
  if (outline.width && std::isfinite(*outline.width)) view.widthPt = *outline.width / kEmuPerPoint;
  return view;
}

}  // namespace vmq::edit

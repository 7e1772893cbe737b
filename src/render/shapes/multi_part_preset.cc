/*
 * Turns one prepared shape primitive into the list of primitives that paint it. The geometry
 * library is asked for the preset's sub-paths; each one gets a copy of the primitive whose path,
 * fill, stroke and shadow are then adjusted to that sub-path. Shadow outlines are gathered first,
 * because the painting loop moves the path commands out of the parts. Without shape content or
 * sub-paths, the primitive goes back as a single entry.
 */
#include "render/shapes/multi_part_preset.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vmq::render {

namespace {

constexpr std::string_view kRoundJoinPresets[] = {
    "arc",        "donut",      "ribbon2",      "ellipse",      "triangle",      "leftBrace",
    "bentArrow",  "roundRect",  "homePlate",    "rightBrace",   "swooshArrow",   "cloudCallout",
    "foldedCorner", "circularArrow", "wedgeRectCallout", "wedgeRoundRectCallout"};

bool takes_round_join(std::string_view geometry) {
  for (std::string_view name : kRoundJoinPresets) {
    if (name == geometry) return true;
  }
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shades the solid colour or the gradient's stop colours; another kind of paint is left as it is.
void shade_paint(drawingml::PathFillMode mode, display::Paint& paint) {
  if (display::SolidPaint* solid = paint.solid()) {
    shade_color_hex(mode, solid->color);
  } else if (display::GradientPaint* gradient = paint.gradient()) {
    for (display::PaintStop& stop : gradient->stops) shade_color_hex(mode, stop.color);
  }
}

}  // namespace

void shade_color_hex(drawingml::PathFillMode mode, std::string& color) {
  if (color.empty() || color[0] != '#' || (color.size() != 7 && color.size() != 9)) return;
  // The RGB digits are checked again below, but the alpha pair is not parsed, so this loop is what
  // rejects non-ASCII bytes there.
  for (char c : color) {
    if (static_cast<unsigned char>(c) >= 0x80) return;
  }
  // All three channels are read before the first write, so a bad digit leaves the text wholly
  // unchanged.
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hex_digit(color[1 + 2 * i]);
    const int low = hex_digit(color[2 + 2 * i]);
    if (high < 0 || low < 0) return;
    channels[i] = high * 16 + low;
  }
  // LightenLess gives 128 × 0.8 + 51 = 153.4, so "80" becomes "99"; any other mode gives 102.4, so
  // "66". White stays white when lightened: 204 + 51 = 255.
  const double add = mode == drawingml::PathFillMode::LightenLess ? 51 : 0;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 3; ++i) {
    const double shaded = std::round(channels[i] * 0.8 + add);
    const int value = static_cast<int>(std::min(std::max(shaded, 0.0), 255.0));
    color[1 + 2 * i] = kHex[value >> 4];
    color[2 + 2 * i] = kHex[value & 15];
  }
}

std::vector<std::pair<display::Primitive, bool>> build_preset_shape(display::Primitive primitive) {
  std::vector<std::pair<display::Primitive, bool>> out;
  display::ShapeContent* shape = primitive.shape();
  if (shape == nullptr) {
    out.emplace_back(std::move(primitive), true);
    return out;
  }
  // A join the stroke already has wins over this default.
  if (shape->stroke && !shape->stroke->join && takes_round_join(shape->geometry)) shape->stroke->join = "round";

  const drawingml::PresetAdjusts adjusts(shape->adjustValues.begin(), shape->adjustValues.end());
  const double aspect = static_cast<double>(primitive.w) / static_cast<double>(primitive.h);
  std::optional<std::vector<drawingml::PresetSubPath>> parts =
      drawingml::preset_shape_paths_more(shape->geometry, adjusts, aspect);
  if (!parts) {
    out.emplace_back(std::move(primitive), true);
    return out;
  }

  // With fewer than two parts the list stays empty. Commands are copied here because the loop
  // below still needs them.
  std::vector<display::ShadowPath> shadow_paths;
  if (shape->shadow && parts->size() >= 2) {
    for (const drawingml::PresetSubPath& part : *parts) {
      std::optional<display::PrimitiveStroke> stroke;
      if (part.stroke && shape->stroke) stroke = shape->stroke;
      shadow_paths.push_back(
          display::ShadowPath{part.commands, part.fill_mode != drawingml::PathFillMode::NoFill, std::move(stroke)});
    }
  }

  out.reserve(parts->size());
  for (size_t i = 0; i < parts->size(); ++i) {
    drawingml::PresetSubPath& part = (*parts)[i];
    // Copying the untouched primitive keeps shading from adding up from part to part.
    display::Primitive copy = primitive;
    display::ShapeContent& content = *copy.shape();
    content.path = std::move(part.commands);
    content.geometryFallback = false;
    if (part.fill_mode == drawingml::PathFillMode::NoFill) {
      content.fill.reset();
    } else if (part.fill_mode != drawingml::PathFillMode::Normal && content.fill) {
      shade_paint(part.fill_mode, *content.fill);
    }
    if (!part.stroke) content.stroke.reset();
    // The first part carries the shadow for the whole shape; repeating it would paint the shadow
    // several times.
    if (i > 0) {
      content.shadow.reset();
    } else if (content.shadow) {
      content.shadow->paths = std::move(shadow_paths);
    }
    out.emplace_back(std::move(copy), part.fill_mode != drawingml::PathFillMode::NoFill);
  }
  return out;
}

}  // namespace vmq::render

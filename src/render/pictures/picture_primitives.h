// Image primitives: picture shapes, shapes filled with a picture, and the
// crops, tiles, clip outlines and recolour effects they carry. The picture
// bytes are not decoded here; an image names its media by asset id.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "display/layout_context.h"
#include "display/records/primitive.h"
#include "drawingml/model/blip_effect.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/picture/picture_crop.h"
#include "pptx/model/picture/picture_fill.h"
#include "render/walk/placement.h"

namespace vmq::render {

// The clip outline of a non-rectangular picture; no path for rectangles.
struct PictureOutline {
  std::optional<display::Path> path;
  bool fallback = false;
};
PictureOutline picture_outline(const std::string& geometry, const pptx::AdjustValues& adjusts, float width,
                               float height);

// Everything a placed picture is drawn from.
struct PicturePlacement {
  NodeIdentity identity;
  NodePlacement placement;
  std::optional<std::string> assetId;
  std::span<const drawingml::BlipEffect> effects;
  std::optional<pptx::PictureCrop> crop;
  PictureOutline outline;
  std::optional<display::PrimitiveStroke> stroke;
  std::optional<display::PrimitiveShadow> shadow;
};

// Appends the picture's primitives; never fails.
void layout_picture(display::LayoutContext& context, const PicturePlacement& picture);

// A recolour effect with its colours resolved; none when a colour does not.
std::optional<display::PictureEffect> picture_effect(const drawingml::BlipEffect& effect,
                                                     const drawingml::ThemeColorsView& colors);

// The crop of a picture fill, its fill rectangle's overhang folded in.
display::PictureCropFractions crop_fraction(const pptx::PictureFill& fill);

// Tile factors: the fill's scales, times 96 / resolution when the media
// states a usable one (finite, above 1).
display::PictureTiling tile_scale(const pptx::PictureTile& tile, std::optional<float> resolution);

// The resolution of the media at `part_path`, when the context has it.
std::optional<float> media_resolution(display::LayoutContext& context, const std::optional<std::string>& part_path);

// A finished shape primitive filled with `fill` becomes an image keeping the
// shape's box, transform, stroke and shadow and clipped to its outline
// (unless it is a rectangle). Other primitives, or no fill, come back as
// they are.
display::Primitive picture_fill_image(display::Primitive primitive, const pptx::PictureFill* fill,
                                      std::optional<float> resolution);

}  // namespace vmq::render

/*
 * Turns placed pictures and picture-filled shapes into display primitives. layout_picture offers
 * the placement to the metafile path first and otherwise appends one image, its recolour effects
 * converted by picture_effect. picture_fill_image instead rewrites a finished shape primitive,
 * with the crop from crop_fraction and the tile factors from tile_scale. Crops and fill rectangles
 * come in as 1/100000 parts of a side and go out as fractions.
 */
#include "render/pictures/picture_primitives.h"

#include <algorithm>
#include <cmath>

#include "display/paint/paint_conversion.h"
#include "drawingml/color/color_resolution.h"
#include "render/pictures/metafile_picture.h"
#include "render/pictures/picture_resolution.h"
#include "render/shapes/preset_path.h"

namespace vmq::render {

namespace {

// 25000 becomes 0.25. A negative cut counts as none and one above 100000 as the whole side.
float fraction(int32_t value) { return std::clamp(static_cast<float>(value) / 100000.0f, 0.0f, 1.0f); }

// Each side in 0..1; nothing at all when the cuts leave nothing visible.
display::PictureCropFractions clamped_crop(const pptx::PictureCrop& crop) {
  display::PictureCropFractions c{fraction(crop.left), fraction(crop.top), fraction(crop.right), fraction(crop.bottom)};
  // One bad axis drops the cuts of both: left 0.6 with right 0.5 also loses top and bottom.
  if (1 - c.left <= c.right || 1 - c.top <= c.bottom) return {};
  return c;
}

std::optional<std::string> effect_color(const std::optional<drawingml::ColorValue>& color,
                                        const drawingml::ThemeColorsView& colors) {
  return drawingml::resolve_color_hex_alpha(color ? &*color : nullptr, &colors);
}

}  // namespace

PictureOutline picture_outline(const std::string& geometry, const pptx::AdjustValues& adjusts, float width,
                               float height) {
  // The height test protects the division below, and in this negated form it turns away NaN too.
  // Rectangles need no clip path, so they return early.
  if (geometry.empty() || geometry == "rect" || !(height > 0)) return {};
  PresetPath preset = resolve_preset_path(geometry, adjusts, static_cast<double>(width) / static_cast<double>(height));
  // A preset without a path gives the plain outline, and its fallback flag is dropped with it.
  if (preset.path.empty()) return {};
  return PictureOutline{std::move(preset.path), preset.fallback};
}

std::optional<display::PictureEffect> picture_effect(const drawingml::BlipEffect& effect,
                                                     const drawingml::ThemeColorsView& colors) {
  switch (effect.index()) {
    case drawingml::BlipEffect::kBiLevel:
      return display::BiLevelPictureEffect{
          std::clamp(static_cast<float>(std::get<drawingml::BiLevelEffect>(effect).threshold), 0.0f, 1.0f)};
    case drawingml::BlipEffect::kGrayscale:
      return display::GrayscalePictureEffect{};
    case drawingml::BlipEffect::kAlpha:
      // The amount is passed on unclamped; apply_picture_effects limits it to 0..1 when it runs.
      return display::AlphaPictureEffect{static_cast<float>(std::get<drawingml::AlphaEffect>(effect).amount)};
    case drawingml::BlipEffect::kLuminance: {
      const auto& luminance = std::get<drawingml::LuminanceEffect>(effect);
      return display::LuminancePictureEffect{std::clamp(static_cast<float>(luminance.brightness), -1.0f, 1.0f),
                                             std::clamp(static_cast<float>(luminance.contrast), -1.0f, 1.0f)};
    }
    case drawingml::BlipEffect::kDuotone: {
      const auto& duotone = std::get<drawingml::DuotoneEffect>(effect);
      std::optional<std::string> shadow = effect_color(duotone.shadow, colors);
      std::optional<std::string> highlight = effect_color(duotone.highlight, colors);
      if (!shadow || !highlight) return std::nullopt;
      return display::DuotonePictureEffect{std::move(*shadow), std::move(*highlight)};
    }
    default: {
      // Reached by any kind without a case above. std::get throws when the effect holds another
      // type, so a new kind needs its own case.
      const auto& change = std::get<drawingml::ColorChangeEffect>(effect);
      std::optional<std::string> from = effect_color(change.from, colors);
      std::optional<std::string> to = effect_color(change.to, colors);
      if (!from || !to) return std::nullopt;
      return display::ColorChangePictureEffect{std::move(*from), std::move(*to), change.use_alpha};
    }
  }
}

display::PictureCropFractions crop_fraction(const pptx::PictureFill& fill) {
  const display::PictureCropFractions c = clamped_crop(fill.crop);
  const float fl = static_cast<float>(fill.fill_rect.left) / 100000.0f;
  const float fr = static_cast<float>(fill.fill_rect.right) / 100000.0f;
  const float ft = static_cast<float>(fill.fill_rect.top) / 100000.0f;
  const float fb = static_cast<float>(fill.fill_rect.bottom) / 100000.0f;
  // Only a fill rectangle reaching past the filled box (negative insets)
  // hides more of the picture.
  auto overhang = [](float near, float far) -> std::pair<float, float> {
    // The fill rectangle's size relative to the box. With near at -0.25 and far at 0 it is 1.25
    // wide, so 0.25 / 1.25 = 0.2 of it hangs over the near side.
    const float span = 1 - near - far;
    // Insets that meet or cross leave no rectangle to measure against, so this axis adds nothing
    // to the crop.
    if (!(span > 0)) return {0, 0};
    return {std::max(-near, 0.0f) / span, std::max(-far, 0.0f) / span};
  };
  const auto [ex0, ex1] = overhang(fl, fr);
  const auto [ey0, ey1] = overhang(ft, fb);
  const float visible_x = 1 - c.left - c.right;
  const float visible_y = 1 - c.top - c.bottom;
  // The overhang is a share of what the crop left visible, not of the whole picture. A left crop
  // of 0.2 with an overhang of 0.2 gives 0.2 + 0.8 * 0.2 = 0.36.
  display::PictureCropFractions widened{c.left + visible_x * ex0, c.top + visible_y * ey0,
                                        c.right + visible_x * ex1, c.bottom + visible_y * ey1};
  // If the widened cuts would hide the whole picture on either axis, the plain crop is used
  // instead.
  if (1 - widened.left - widened.right > 0 && 1 - widened.top - widened.bottom > 0) return widened;
  return c;
}

display::PictureTiling tile_scale(const pptx::PictureTile& tile, std::optional<float> resolution) {
  // A picture stating 192 dots per inch gets a factor of 0.5, so its tiles come out at half the
  // fill's scales. Without a usable resolution the scales stay as given.
  const float k = resolution && std::isfinite(*resolution) && *resolution > 1 ? 96.0f / *resolution : 1.0f;
  return display::PictureTiling{static_cast<float>(tile.scale_x * k), static_cast<float>(tile.scale_y * k)};
}

std::optional<float> media_resolution(display::LayoutContext& context, const std::optional<std::string>& part_path) {
  if (!part_path) return std::nullopt;
  const pptx::MediaPart* media = context.find_media(*part_path);
  if (media == nullptr) return std::nullopt;
  // The span only views the media's bytes; nothing is copied to read the header.
  return picture_resolution(std::span<const uint8_t>(media->bytes.data(), media->bytes.size()));
}

display::Primitive picture_fill_image(display::Primitive primitive, const pptx::PictureFill* fill,
                                      std::optional<float> resolution) {
  const display::ShapeContent* shape = primitive.shape();
  if (shape == nullptr || fill == nullptr) return primitive;
  display::ImageContent image;
  image.assetId = fill->media_part_path;
  image.crop = crop_fraction(*fill);
  if (fill->tile) image.tile = tile_scale(*fill->tile, resolution);
  // A rectangle's path is left out, as the image's own box already bounds it.
  if (shape->geometry != "rect") image.path = shape->path;
  image.geometryFallback = shape->geometryFallback;
  image.stroke = shape->stroke;
  image.shadow = shape->shadow;
  // This replaces the content that shape points to, so the outline, stroke and shadow must be
  // copied out before it. What the primitive holds outside its content is kept.
  primitive.content = std::move(image);
  return primitive;
}

void layout_picture(display::LayoutContext& context, const PicturePlacement& picture) {
  // On false nothing has been appended, so going on to the image below cannot draw the picture
  // twice.
  if (layout_metafile_picture(context, picture)) return;
  // Metafiles that do not convert stay images; the painter skips what it
  // cannot decode.
  display::ImageContent image;
  image.assetId = picture.assetId;
  for (const drawingml::BlipEffect& effect : picture.effects) {
    // An effect whose colours do not resolve is left out and the others keep their order, which
    // matters because they are applied in sequence.
    if (std::optional<display::PictureEffect> converted = picture_effect(effect, context.colors)) {
      image.effects.push_back(std::move(*converted));
    }
  }
  // A placed picture has no fill rectangle, so only its own cuts count here, unlike in
  // crop_fraction.
  if (picture.crop) image.crop = clamped_crop(*picture.crop);
  image.path = picture.outline.path;
  image.geometryFallback = picture.outline.fallback;
  image.stroke = picture.stroke;
  image.shadow = picture.shadow;

  context.primitives.push_back(node_primitive(picture.identity, picture.placement, std::move(image)));
}

}  // namespace vmq::render

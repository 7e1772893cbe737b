/*
 * Draws one image primitive: its shadow, then its pixels, then its outline stroke.
 * paint_picture_primitive builds the outline and clip mask, gets the pixels from acquire_picture,
 * which looks in the store before decoding, and has place_picture work out the pixel-to-box
 * transform, from a prebuilt tile raster or from the whole picture with its crop offset.
 * draw_pixels then fills through the mask, for the shadow canvas as well as the target. In a
 * RasterStatus an empty value means success, so returning nullopt early draws nothing more and
 * reports no error.
 */
#include "raster/picture/paint_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "raster/draw/draw_ops.h"
#include "raster/paint/raster_paint.h"
#include "raster/path/raster_path.h"
#include "raster/path/shadow.h"
#include "raster/picture/decode_picture.h"
#include "raster/picture/picture_scaling.h"

namespace vmq::raster {

namespace {

bool any_crop(const display::PictureCropFractions& c) { return !c.is_zero(); }

// Where the picture's pixels go: P maps picture pixels to canvas pixels.
struct Placement {
  // Borrowed: `stored` or `tile` keeps the surface alive, and a set `stored` also sends
  // draw_pixels through picture_source.
  cairo_surface_t* pixels = nullptr;
  std::shared_ptr<const StoredPicture> stored;  // the stored picture, when not tiled
  SurfacePtr tile;  // owns the tile raster when tiled
  int width = 0, height = 0;
  Transform local;  // T(o) · S(s) (or the tile's), before M
};

Placement place_picture(PaintContext& ctx, const std::shared_ptr<const StoredPicture>& picture_ptr,
                        const display::ImageContent& image, float x, float y, float w, float h) {
  const StoredPicture& picture = *picture_ptr;
  Placement out;
  if (image.tile) {
    out.tile = build_picture_tile(picture, image.crop, w, h, ctx.scale, image.tile->scaleX, image.tile->scaleY);
    if (out.tile) {
      out.pixels = out.tile.get();
      out.width = cairo_image_surface_get_width(out.pixels);
      out.height = cairo_image_surface_get_height(out.pixels);
      // The tile's sides were rounded up to whole pixels, so the true ratio is used: a box 10.3
      // wide at scale 2 has 21 pixels, each 10.3 / 21 wide, and the tile ends at the box edge.
      out.local = Transform::translate(x, y) * Transform::scale(w / float(out.width), h / float(out.height));
      return out;
    }
  }
  const auto& c = image.crop;
  const float vw = 1 - c.left - c.right, vh = 1 - c.top - c.bottom;
  out.pixels = picture.pixels.get();
  out.stored = picture_ptr;
  out.width = int(picture.width);
  out.height = int(picture.height);
  // The whole picture is scaled so that its visible part fills the box, which needs vw and vh
  // above 0; the caller fetches no picture when the crop leaves nothing. For a picture 200 pixels
  // wide, left and right crops of 0.25 and a box at x 10 with w 100, sx is 1 and ox is -40, so
  // pixel 50 lands on 10 and pixel 150 on 110. The cropped margins fall outside the box, where the
  // clip mask removes them.
  const float sx = w / (float(picture.width) * vw), sy = h / (float(picture.height) * vh);
  const float ox = x - c.left * w / vw, oy = y - c.top * h / vh;
  out.local = Transform::translate(ox, oy) * Transform::scale(sx, sy);
  return out;
}

// Draws the placement's pixels under `p` (pixels to canvas) through the mask.
// A stored picture is drawn from its reduction or its resampling onto the
// target's grid; the area filled is the picture's own rectangle either way.
RasterStatus draw_pixels(PaintContext& ctx, cairo_surface_t* target, const Placement& placement, const Transform& p,
                         const ClipMask& mask) {
  if (!p.inverse()) return std::nullopt;
  PictureSource source{SurfacePtr(cairo_surface_reference(placement.pixels)), p, CAIRO_FILTER_BEST};
  if (placement.stored) {
    auto scaled = picture_source(ctx.picture_store->scaled, placement.stored, p, cairo_image_surface_get_width(target),
                                 cairo_image_surface_get_height(target));
    if (!scaled) return scaled.error();
    if (!*scaled) return std::nullopt;
    source = std::move(**scaled);
  }
  // Cairo wants the matrix from device to pattern, and the chosen source may carry another
  // transform than `p`.
  auto inverse = source.to_device.inverse();
  if (!inverse) return std::nullopt;
  ContextPtr cr = make_context(target);
  if (!cr) return RasterError::out_of_memory();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.surface.get());
  cairo_matrix_t cm = to_cairo_matrix(*inverse);
  cairo_pattern_set_matrix(pattern, &cm);
  cairo_pattern_set_filter(pattern, source.filter);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  cairo_set_source(cr.get(), pattern);
  cairo_pattern_destroy(pattern);
  // The rectangle stays in placement pixels under `p`, since a reduced source has other dimensions
  // than the picture.
  emit_device_path(cr.get(), rectangle_path(0, 0, float(placement.width), float(placement.height)), p);
  if (path_needs_mask(cr.get(), mask)) {
    cairo_clip(cr.get());
    paint_through_mask(cr.get(), *mask);
  } else {
    cairo_fill(cr.get());
  }
  return finish_drawing(cr.get());
}

// The sw × sh source of a tile at (l, t) of `pixels`, laid side by side
// enough times to span `span_x` × `span_y` pattern pixels, within a budget.
// The repeating pattern samples the same pixels from it (a position wrapped
// by a multiple of the source's size lands on the same source pixel), but
// pixman wraps each sample of a repeating pattern by repeated subtraction
// of the source size, so a small source far from the origin costs many steps
// per filter tap; spread out, it costs one at most.
SurfacePtr spread_tile_source(cairo_surface_t* pixels, int l, int t, int sw, int sh, double span_x, double span_y) {
  constexpr double kMaxSpreadPixels = 4194304;
  auto copies = [](double span, int side) {
    // A span of 100 over a side of 32 gives ceil(3.125) + 1 = 5 copies. The cap keeps the cast to
    // int in range.
    const double n = std::ceil(span / side) + 1;
    return std::isfinite(n) && n > 1 ? int(std::min(n, 65536.0)) : 1;
  };
  int kx = copies(span_x, sw), ky = copies(span_y, sh);
  // Halving the larger count brings both down together: a 64 × 64 source with 100 × 50 copies goes
  // to 50 × 50, 25 × 50, then 25 × 25, which is 2,560,000 pixels. A source over the budget on its
  // own stops at one copy.
  while (double(kx) * sw * double(ky) * sh > kMaxSpreadPixels && (kx > 1 || ky > 1)) {
    if (kx >= ky) kx = std::max(1, kx / 2);
    else ky = std::max(1, ky / 2);
  }
  const cairo_format_t format = cairo_image_surface_get_format(pixels);
  // The copy below assumes 4 bytes a pixel; other formats, like a single copy, use a view onto the
  // picture's own pixels.
  if ((kx == 1 && ky == 1) || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
    return SurfacePtr(cairo_surface_create_for_rectangle(pixels, l, t, sw, sh));
  }
  SurfacePtr spread = make_surface(format, sw * kx, sh * ky);
  if (!spread) return SurfacePtr(cairo_surface_create_for_rectangle(pixels, l, t, sw, sh));
  cairo_surface_flush(pixels);
  const uint8_t* from = cairo_image_surface_get_data(pixels);
  uint8_t* to = cairo_image_surface_get_data(spread.get());
  const size_t from_stride = size_t(cairo_image_surface_get_stride(pixels));
  const size_t to_stride = size_t(cairo_image_surface_get_stride(spread.get()));
  const size_t row = size_t(sw) * 4;
  for (int y = 0; y < sh * ky; ++y) {
    // Rows wrap within the crop: with t 5 and sh 10, row 23 reads source row 8.
    const uint8_t* in = from + size_t(t + y % sh) * from_stride + size_t(l) * 4;
    uint8_t* out = to + size_t(y) * to_stride;
    for (int k = 0; k < kx; ++k) std::memcpy(out + size_t(k) * row, in, row);
  }
  cairo_surface_mark_dirty(spread.get());
  return spread;
}

}  // namespace

SurfacePtr build_picture_tile(const StoredPicture& picture, const display::PictureCropFractions& crop, float w,
                              float h, float scale, float tile_x, float tile_y) {
  const float nw = picture.nominal_width, nh = picture.nominal_height;
  for (float v : {tile_x, tile_y, nw, nh, w, h, scale}) {
    if (!std::isfinite(v) || !(v > 0)) return nullptr;
  }
  const double pw = picture.width, ph = picture.height;
  int l = 0, t = 0, r = 0, b = 0;
  if (!crop.is_zero()) {
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    // Crops are rounded to whole source pixels, so the repeat has an integer period: 0.25 of 101
    // pixels becomes 25.
    l = int(std::round(clamp01(crop.left) * pw));
    t = int(std::round(clamp01(crop.top) * ph));
    r = int(std::round(clamp01(crop.right) * pw));
    b = int(std::round(clamp01(crop.bottom) * ph));
  }
  const int sw = int(pw) - r - l, sh = int(ph) - b - t;
  if (sw < 1 || sh < 1) return nullptr;
  // The scale at which the raster has 8,388,608 pixels: an 8192 × 4096 box gives 0.5, so a render
  // scale of 2 drops to 0.5 and the raster is 4096 × 2048.
  float e = std::sqrt(8388608.0f / (w * h));
  e = std::isnan(e) ? scale : std::min(scale, e);
  auto side = [](float v) -> uint32_t {
    float c = std::ceil(v);
    if (!(c >= 1)) return 1;
    if (c >= 4294967295.0f) return 4294967295u;
    return uint32_t(c);
  };
  const uint32_t a = side(w * e), bb = side(h * e);
  // Cairo image surfaces end at 32767 a side. A 100000 × 1 box at scale 1 is within the area limit
  // but stops here, and place_picture then stretches the picture over the box once instead.
  if (a > 32767 || bb > 32767) return nullptr;
  SurfacePtr raster = make_surface(CAIRO_FORMAT_ARGB32, int(a), int(bb));
  if (!raster) return nullptr;
  // Pattern space is source pixels; one source pixel covers fx × fy raster pixels.
  const double fx = double(nw) * tile_x * e / pw, fy = double(nh) * tile_y * e / ph;
  // fx divides by the uncropped width, as a crop shortens the repeat but not the pixel density.
  // With nw 100, tile_x 0.5, e 2 and pw 200, fx is 0.5, so a raster 300 wide spans 600 source
  // pixels.
  SurfacePtr source = spread_tile_source(picture.pixels.get(), l, t, sw, sh, double(a) / fx, double(bb) / fy);
  if (!source) return nullptr;
  ContextPtr cr = make_context(raster.get());
  if (!cr || cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.get());
  cairo_matrix_t cm;
  cairo_matrix_init_scale(&cm, 1.0 / fx, 1.0 / fy);
  cairo_pattern_set_matrix(pattern, &cm);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
  cairo_set_source(cr.get(), pattern);
  cairo_pattern_destroy(pattern);
  cairo_paint(cr.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return raster;
}

RasterResult<std::shared_ptr<const StoredPicture>> acquire_picture(PaintContext& ctx,
                                                                   const display::ImageContent& image) {
  using Picture = std::shared_ptr<const StoredPicture>;
  if (!image.assetId) return Picture{};
  const auto& media_map = *ctx.resources->media;
  auto found = media_map.find(*image.assetId);
  if (found == media_map.end()) return Picture{};
  const opc::SharedBytes& media = found->second;

  auto hash_it = ctx.picture_hashes.find(*image.assetId);
  if (hash_it == ctx.picture_hashes.end()) {
    // The hash is kept in the context, so an asset drawn many times is hashed once.
    hash_it = ctx.picture_hashes.emplace(*image.assetId, ctx.content_hasher(*image.assetId, media)).first;
  }
  const PictureKey key{hash_it->second, picture_effects_hash(image.effects)};

  if (Picture stored = ctx.picture_store->find(key, *image.assetId, media, image.effects)) {
    // Charged as when it was decoded, so what a render shows never depends
    // on what earlier renders left in the store.
    if (ctx.picture_pixels_used + stored->charged_pixels > kPassPicturePixels ||
        ctx.picture_bytes_used + stored->charged_bytes > kPassPictureBytes) {
      // A hit in the store can still be refused: 60,000,000 pixels used plus 8,000,000 passes
      // 67,108,864. The totals then stay as they were, so a smaller picture may still fit later.
      return Picture{};
    }
    ctx.picture_pixels_used += stored->charged_pixels;
    ctx.picture_bytes_used += stored->charged_bytes;
    return stored;
  }

  auto decoded = decode_picture(ctx, media.span(), image.effects);
  if (!decoded) return decoded.error();
  if (!*decoded) return Picture{};
  ++ctx.picture_store->decodes;
  Picture picture = std::move(*decoded);
  ctx.picture_store->store(key, PictureIdentity{*image.assetId, media, image.effects}, picture);
  return picture;
}

RasterStatus paint_picture_primitive(PaintContext& ctx, float x, float y, float w, float h,
                                     const display::ImageContent& image, const Transform& m, const ClipMask& incoming) {
  if (!is_valid_box(x, y, w, h)) return std::nullopt;
  RasterPath outline;
  if (image.path) {
    auto built = build_box_path(*image.path, x, y, w, h);
    if (!built) return std::nullopt;
    outline = std::move(*built);
  } else {
    outline = rectangle_path(x, y, w, h);
  }

  const auto& crop = image.crop;
  const float vw = 1 - crop.left - crop.right, vh = 1 - crop.top - crop.bottom;
  const bool cropped = any_crop(crop);
  const bool visible = vw > 0 && vh > 0;
  ClipMask own_mask;
  bool want_picture = true;
  // A crop that leaves something, or an outline path without a crop, needs a mask; an uncropped
  // plain rectangle draws under `incoming` alone. Crops of 0.6 and 0.5 leave -0.1, so no picture
  // is fetched, though shadow and stroke still follow.
  if ((cropped && visible) || (!cropped && image.path)) {
    auto built = build_clip_mask(ctx.target->width(), ctx.target->height(), incoming, outline, m);
    if (!built) return built.error();
    // A null mask ends the whole primitive, shadow and stroke included.
    if (!*built) return std::nullopt;
    own_mask = **built;
  } else if (cropped) {
    want_picture = false;
  }

  std::shared_ptr<const StoredPicture> picture;
  if (want_picture) {
    auto acquired = acquire_picture(ctx, image);
    if (!acquired) return acquired.error();
    picture = std::move(*acquired);
    if (!picture) ++ctx.skipped_pictures;
  }

  Placement placement;
  if (picture) placement = place_picture(ctx, picture, image, x, y, w, h);

  const display::PrimitiveStroke* stroke = image.stroke ? &*image.stroke : nullptr;
  if (image.shadow) {
    auto shapes = collect_shadow_shapes(image.shadow->paths, x, y, w, h, outline, stroke);
    ShadowFillDrawer drawer;
    if (picture) {
      const bool masked = own_mask != nullptr || !image.shadow->paths.empty();
      drawer = [&, masked](cairo_surface_t* canvas, const ShadowShape& shape, const Transform& ds) -> RasterStatus {
        ClipMask shape_mask;
        // own_mask has the target's size and was built under `m`, so the shadow canvas gets a mask
        // of its own, filled from the shape under `ds`.
        if (masked) {
          auto mask = std::make_shared<Canvas>(make_surface(CAIRO_FORMAT_A8, cairo_image_surface_get_width(canvas),
                                                            cairo_image_surface_get_height(canvas)));
          if (!mask->ok()) return RasterError::failure("invalid shadow mask size");
          ContextPtr cr = make_context(mask->surface());
          if (!cr) return RasterError::out_of_memory();
          emit_device_path(cr.get(), shape.path, ds);
          cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
          cairo_fill(cr.get());
          if (auto status = finish_drawing(cr.get())) return status;
          shape_mask = std::move(mask);
        }
        return draw_pixels(ctx, canvas, placement, ds * placement.local, shape_mask);
      };
    }
    if (auto status = paint_shadow(ctx, *image.shadow, shapes, drawer, x, y, w, h, m, incoming)) return status;
  }
  if (picture) {
    // own_mask was built from `incoming` already, so it takes its place.
    if (auto status = draw_pixels(ctx, ctx.target->surface(), placement, m * placement.local, own_mask ? own_mask : incoming)) {
      return status;
    }
  }
  if (stroke) {
    auto prepared = prepare_stroke(*stroke, x, y, w, h);
    if (!prepared) return prepared.error();
    if (*prepared) {
      // Drawn last and under `incoming`, because own_mask would cut off the part of the stroke
      // outside the outline.
      if (auto status = stroke_path(ctx.target->surface(), outline, **prepared, m, incoming)) return status;
    }
  }
  return std::nullopt;
}

}  // namespace vmq::raster

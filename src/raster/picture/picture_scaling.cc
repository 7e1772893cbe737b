/*
 * Turns a picture and its transform into a surface, a placement and a filter to draw it with. The
 * transform gives the scale along each picture axis, and that gives the number of halvings. A
 * turned picture leaves with its reduction and a transform that makes up for the halving. An
 * upright one is first looked up as finished device pixels, and only a miss fetches the reduction
 * and resamples it. Both stages share one cache under different keys.
 */
#include "raster/picture/picture_scaling.h"

#include <algorithm>
#include <cmath>

#include "raster/scale/box_halving.h"
#include "raster/scale/separable_resampler.h"

namespace vmq::raster {

namespace {

SurfacePtr referenced(cairo_surface_t* surface) { return SurfacePtr(cairo_surface_reference(surface)); }

// The picture halved levels_x × levels_y times, from the cache or made now.
RasterResult<SurfacePtr> reduced_picture(ScaledPictureCache& cache, const std::shared_ptr<const StoredPicture>& picture,
                                         unsigned levels_x, unsigned levels_y) {
  // Without halvings the stored surface itself is handed out under a new reference, and the cache
  // is not touched.
  if (levels_x == 0 && levels_y == 0) return referenced(picture->pixels.get());
  ScaledPictureKey key;
  key.source = picture.get();
  key.levels_x = levels_x;
  key.levels_y = levels_y;
  if (SurfacePtr kept = cache.find(key, picture)) return kept;
  // Cairo has to finish pending drawing before the pixels are read directly.
  cairo_surface_flush(picture->pixels.get());
  SurfacePtr made = halve_picture(PixelView::of(picture->pixels.get()), levels_x, levels_y);
  if (!made) return RasterError::out_of_memory();
  ++cache.computed;
  cache.store(key, picture, made.get());
  return made;
}

// Device pixels [lo, hi) of one axis that the span a..b touches, inside
// 0..limit; empty when it misses.
std::pair<int32_t, int32_t> covered_pixels(double a, double b, int limit) {
  // min and max put the ends of a mirrored picture, whose scale is negative, in order. Clamping
  // before the cast keeps huge values within int32_t: -3.5..10.2 with limit 8 gives [0, 8).
  const double lo = std::clamp(std::floor(std::min(a, b)), 0.0, double(limit));
  const double hi = std::clamp(std::ceil(std::max(a, b)), 0.0, double(limit));
  return {int32_t(lo), int32_t(hi)};
}

}  // namespace

unsigned halving_levels(double source_per_device, uint32_t size) {
  unsigned levels = 0;
  // 5 pixels at 4.5 per device pixel become 3 at 2.25, then 2 at 1.125: two levels.
  while (size > 1 && source_per_device >= 2 && levels < 31) {
    source_per_device /= 2;
    size = (size + 1) / 2;
    ++levels;
  }
  return levels;
}

RasterResult<std::optional<PictureSource>> picture_source(ScaledPictureCache& cache,
                                                          const std::shared_ptr<const StoredPicture>& picture,
                                                          const Transform& p, int target_width, int target_height) {
  using Out = std::optional<PictureSource>;
  const bool turned = p.kx != 0 || p.ky != 0;
  // Device pixels per picture pixel along each of the picture's axes.
  const double along_x = std::hypot(double(p.sx), double(p.ky));
  const double along_y = std::hypot(double(p.kx), double(p.sy));
  // The negated tests also catch NaN, and a zero scale would be divided by below.
  if (!(along_x > 0) || !(along_y > 0) || !p.is_finite()) return Out{};
  const unsigned levels_x = halving_levels(1 / along_x, picture->width);
  const unsigned levels_y = halving_levels(1 / along_y, picture->height);
  const float fx = std::ldexp(1.0f, int(levels_x)), fy = std::ldexp(1.0f, int(levels_y));

  if (turned) {
    auto reduced = reduced_picture(cache, picture, levels_x, levels_y);
    if (!reduced) return reduced.error();
    return Out{PictureSource{std::move(*reduced), p * Transform::scale(fx, fy), CAIRO_FILTER_BEST}};
  }

  const auto [x0, x1] = covered_pixels(p.tx, double(p.tx) + double(p.sx) * picture->width, target_width);
  const auto [y0, y1] = covered_pixels(p.ty, double(p.ty) + double(p.sy) * picture->height, target_height);
  if (x1 <= x0 || y1 <= y0) return Out{};
  ScaledPictureKey key;
  key.source = picture.get();
  key.levels_x = levels_x;
  key.levels_y = levels_y;
  key.on_grid = true;
  key.transform = p;
  key.grid = PixelGrid{x0, y0, uint32_t(x1 - x0), uint32_t(y1 - y0)};
  // A shift by whole pixels, so nearest filtering takes each device pixel from exactly one surface
  // pixel.
  const Transform at_grid = Transform::translate(float(x0), float(y0));
  if (SurfacePtr kept = cache.find(key, picture)) return Out{PictureSource{std::move(kept), at_grid, CAIRO_FILTER_NEAREST}};

  auto reduced = reduced_picture(cache, picture, levels_x, levels_y);
  if (!reduced) return reduced.error();
  cairo_surface_flush(reduced->get());
  // A reduced pixel spans fx picture pixels: on a wide picture sx = 0.2 gives two halvings and fx
  // = 4, so 0.8 device pixels each.
  const AxisMap across{double(p.sx) * fx, double(p.tx)}, down{double(p.sy) * fy, double(p.ty)};
  SurfacePtr on_grid = resample_to_grid(PixelView::of(reduced->get()), across, down, key.grid);
  if (!on_grid) return RasterError::out_of_memory();
  ++cache.computed;
  cache.store(key, picture, on_grid.get());
  return Out{PictureSource{std::move(on_grid), at_grid, CAIRO_FILTER_NEAREST}};
}

}  // namespace vmq::raster

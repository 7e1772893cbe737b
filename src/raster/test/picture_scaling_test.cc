// The picture scaler: power-of-two box reduction, the separable resampler
// onto device pixels, and the cache of both.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "raster/picture/picture_scaling.h"
#include "raster/picture/picture_store.h"
#include "raster/scale/box_halving.h"
#include "raster/scale/scaled_picture_cache.h"
#include "raster/scale/separable_resampler.h"

namespace vmq::raster {
namespace {

// A premultiplied picture from a function of (x, y) giving the word.
template <typename F>
SurfacePtr picture_of(uint32_t w, uint32_t h, F word) {
  // Cairo needs a flush before its pixels are touched directly and a dirty mark afterwards, or it
  // may work from stale contents. The const_cast is there because PixelView only hands out
  // read-only rows.
  SurfacePtr s = make_surface(CAIRO_FORMAT_ARGB32, int(w), int(h));
  cairo_surface_flush(s.get());
  const PixelView v = PixelView::of(s.get());
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) const_cast<uint32_t*>(v.row(y))[x] = word(x, y);
  cairo_surface_mark_dirty(s.get());
  return s;
}

uint32_t at(const SurfacePtr& s, uint32_t x, uint32_t y) {
  cairo_surface_flush(s.get());
  return PixelView::of(s.get()).row(y)[x];
}

uint32_t channel(uint32_t word, int shift) { return (word >> shift) & 0xff; }

// Random premultiplied pixels.
SurfacePtr noise(uint32_t w, uint32_t h, unsigned seed) {
  std::mt19937 rng(seed);
  return picture_of(w, h, [&](uint32_t, uint32_t) {
    const uint32_t a = rng() & 0xff;
    // Each colour is drawn from 0 to the alpha, which is what makes the word validly
    // premultiplied; alpha 0 forces colour 0.
    auto c = [&] { return a == 0 ? 0u : rng() % (a + 1); };
    return (a << 24) | (c() << 16) | (c() << 8) | c();
  });
}

TEST(PictureScaling, AConstantPictureStaysConstantAtEveryScaleAndOffset) {
  const uint32_t colour = 0xc8643219;  // alpha 200, premultiplied
  const struct {
    uint32_t w, h;
    double scale, offset;
  } cases[] = {{7, 5, 0.3, 0.25}, {8, 8, 0.5, 0}, {9, 3, 0.77, -0.4}, {5, 5, 1, 0.5}, {5, 6, 1.5, 1.75},
               {3, 3, 3.3, 10.1}, {1, 1, 40, 2}, {13, 11, -0.6, 12.3}};
  for (const auto& c : cases) {
    SurfacePtr src = picture_of(c.w, c.h, [&](uint32_t, uint32_t) { return colour; });
    const AxisMap map{c.scale, c.offset};
    // A negative scale runs the picture backwards, so its ends must be sorted. With width 13,
    // scale -0.6 and offset 12.3 it spans 4.5 to 12.3, which rounds outward to pixels 4 to 13.
    const double a = c.offset, b = c.offset + c.scale * c.w;
    const int32_t lo = int32_t(std::floor(std::min(a, b))), hi = int32_t(std::ceil(std::max(a, b)));
    // The grid is square and uses the horizontal range for rows as well. A 9 × 3 picture at 0.77
    // therefore gets rows well below its bottom edge, and these must show the colour too.
    const PixelGrid grid{lo, lo, uint32_t(hi - lo), uint32_t(hi - lo)};
    SurfacePtr out = resample_to_grid(PixelView::of(src.get()), map, map, grid);
    ASSERT_TRUE(out);
    for (uint32_t y = 0; y < grid.height; ++y)
      for (uint32_t x = 0; x < grid.width; ++x) ASSERT_EQ(at(out, x, y), colour) << c.scale << " at " << x << "," << y;
  }
}

// The rounded mean of the channels of up to four words.
uint32_t mean(std::initializer_list<uint32_t> words) {
  uint32_t out = 0;
  const uint32_t n = uint32_t(words.size());
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sum = 0;
    for (uint32_t w : words) sum += channel(w, shift);
    // Adding n / 2 rounds halves up: a sum of 10 over 4 words gives 12 / 4 = 3.
    out |= ((sum + n / 2) / n) << shift;
  }
  return out;
}

TEST(PictureScaling, HalvingIsTheBoxAverageAndRepeatsAnOddEdge) {
  SurfacePtr src = noise(7, 5, 1);
  // One halving along each axis; odd sizes round up, so 7 × 5 becomes 4 × 3.
  SurfacePtr half = halve_picture(PixelView::of(src.get()), 1, 1);
  ASSERT_EQ(cairo_image_surface_get_width(half.get()), 4);
  ASSERT_EQ(cairo_image_surface_get_height(half.get()), 3);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      // At x = 3 the pair would be columns 6 and 7; the clamp makes it 6 and 6, so the last column
      // is averaged with itself.
      const uint32_t x1 = std::min(2 * x + 1, 6u), y1 = std::min(2 * y + 1, 4u);
      EXPECT_EQ(at(half, x, y), mean({at(src, 2 * x, 2 * y), at(src, x1, 2 * y), at(src, 2 * x, y1), at(src, x1, y1)}))
          << x << "," << y;
    }
  // Along one axis only.
  SurfacePtr across = halve_picture(PixelView::of(src.get()), 1, 0);
  ASSERT_EQ(cairo_image_surface_get_height(across.get()), 5);
  EXPECT_EQ(at(across, 1, 2), mean({at(src, 2, 2), at(src, 3, 2)}));
  // The odd last column has no partner, so it comes through unchanged.
  EXPECT_EQ(at(across, 3, 4), at(src, 6, 4));
}

TEST(PictureScaling, DrawingAtHalfSizeOnWholePixelsIsTheBoxAverage) {
  auto picture = std::make_shared<StoredPicture>();
  picture->pixels = noise(10, 6, 2);
  picture->width = 10;
  picture->height = 6;
  ScaledPictureCache cache;
  // The 10 × 6 picture lands on x 3 to 8 and y 4 to 7, whole device pixels, so no resampling
  // offset blurs the averages.
  auto source = picture_source(cache, picture, Transform::translate(3, 4) * Transform::scale(0.5f, 0.5f), 100, 100);
  ASSERT_TRUE(source.ok());
  ASSERT_TRUE(*source);
  const PictureSource& s = **source;
  // The surface is already at device size, so it is placed by a plain translation and must not be
  // filtered a second time.
  EXPECT_EQ(s.filter, CAIRO_FILTER_NEAREST);
  EXPECT_EQ(s.to_device, Transform::translate(3, 4));
  ASSERT_EQ(cairo_image_surface_get_width(s.surface.get()), 5);
  ASSERT_EQ(cairo_image_surface_get_height(s.surface.get()), 3);
  const SurfacePtr& src = picture->pixels;
  // Takes a reference of its own, because at() wants a SurfacePtr and that pointer will drop a
  // reference when it goes.
  SurfacePtr out(cairo_surface_reference(s.surface.get()));
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(at(out, x, y), mean({at(src, 2 * x, 2 * y), at(src, 2 * x + 1, 2 * y), at(src, 2 * x, 2 * y + 1),
                                     at(src, 2 * x + 1, 2 * y + 1)}));
    }
}

TEST(PictureScaling, EdgesRepeatAndOvershootStaysValidPremultiplied) {
  // Opaque black and white stripes: the kernel's negative lobes overshoot
  // at every edge, and the picture's own edges must not fade to clear.
  SurfacePtr src = picture_of(9, 4, [](uint32_t x, uint32_t) { return x % 3 == 0 ? 0xff000000u : 0xffffffffu; });
  for (double scale : {0.37, 0.8, 1.6, 2.5, 7.0}) {
    // At scale 7 the grid is 63 × 31 while the picture is only 28 rows high, so the last rows test
    // the repeated bottom edge.
    const uint32_t side = uint32_t(std::ceil(9 * scale));
    SurfacePtr out = resample_to_grid(PixelView::of(src.get()), {scale, 0}, {scale, 0}, {0, 0, side, side / 2});
    ASSERT_TRUE(out);
    for (uint32_t y = 0; y < side / 2; ++y)
      for (uint32_t x = 0; x < side; ++x) {
        const uint32_t w = at(out, x, y);
        // Fading at an edge would show as alpha below 255.
        ASSERT_EQ(channel(w, 24), 255u) << scale;
      }
  }
  // Translucent: no colour above its alpha anywhere.
  SurfacePtr mixed = noise(11, 7, 3);
  // Enlarged across and shrunk down in one call, so both directions of scaling are covered.
  SurfacePtr out = resample_to_grid(PixelView::of(mixed.get()), {2.7, 0.3}, {0.45, 0.1}, {0, 0, 30, 4});
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 30; ++x) {
      const uint32_t w = at(out, x, y);
      // Shifts 0, 8 and 16 are the colour channels and 24 is the alpha; a colour above it would
      // not be valid premultiplied data.
      for (int shift : {0, 8, 16}) ASSERT_LE(channel(w, shift), channel(w, 24));
    }
}

TEST(PictureScaling, LargeEnlargementsKeepSquarePixels) {
  // Red then green, four times enlarged: the middle of each source pixel is pure.
  SurfacePtr src = picture_of(2, 1, [](uint32_t x, uint32_t) { return x == 0 ? 0xffff0000u : 0xff00ff00u; });
  SurfacePtr out = resample_to_grid(PixelView::of(src.get()), {4, 0}, {4, 0}, {0, 0, 8, 4});
  // Red covers columns 0 to 3 and green 4 to 7. Columns 1 and 6 stand clear of the border at 4,
  // where the two may mix.
  EXPECT_EQ(at(out, 1, 1), 0xffff0000u);
  EXPECT_EQ(at(out, 6, 1), 0xff00ff00u);
}

TEST(PictureScaling, AMirroredScaleMirrorsThePixels) {
  SurfacePtr src = noise(12, 5, 4);
  SurfacePtr right = resample_to_grid(PixelView::of(src.get()), {0.75, 0}, {0.75, 0}, {0, 0, 9, 4});
  // Scale -0.75 with offset 9 maps the 12 columns onto 9 down to 0, the same nine pixels as the
  // unmirrored call, so column x must equal column 8 - x exactly.
  SurfacePtr left = resample_to_grid(PixelView::of(src.get()), {-0.75, 9}, {0.75, 0}, {0, 0, 9, 4});
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 9; ++x) EXPECT_EQ(at(left, x, y), at(right, 8 - x, y)) << x << "," << y;
}

TEST(PictureScaling, HalvingLevels) {
  const struct {
    double source_per_device;
    uint32_t size;
    unsigned levels;
  } cases[] = {{1, 100, 0}, {1.99, 100, 0}, {2, 100, 1}, {3.9, 100, 1}, {8, 100, 3}, {1000, 4, 2}, {0.5, 100, 0}};
  for (const auto& c : cases) EXPECT_EQ(halving_levels(c.source_per_device, c.size), c.levels) << c.source_per_device;
}

TEST(PictureScaling, TurnedPicturesGoToCairosFilterReduced) {
  auto picture = std::make_shared<StoredPicture>();
  picture->pixels = noise(64, 64, 5);
  picture->width = picture->height = 64;
  ScaledPictureCache cache;
  const Transform turned{0, -0.1f, 0.1f, 0, 50, 50};  // a quarter turn, ten times smaller
  auto source = picture_source(cache, picture, turned, 100, 100);
  ASSERT_TRUE(source.ok() && *source);
  EXPECT_EQ((*source)->filter, CAIRO_FILTER_BEST);
  // Ten source pixels per device pixel hold three full halvings, and the remaining reduction is
  // left to the filter.
  EXPECT_EQ(cairo_image_surface_get_width((*source)->surface.get()), 8);  // 64 halved three times
  // The factor of 8 makes up for the halvings, so the smaller surface still covers the original
  // area.
  EXPECT_EQ((*source)->to_device, turned * Transform::scale(8, 8));
  // Off the target: nothing to draw.
  auto off = picture_source(cache, picture, Transform::translate(500, 0), 100, 100);
  ASSERT_TRUE(off.ok());
  // A successful result holding an empty source means there is nothing to draw, which callers must
  // tell apart from an error.
  EXPECT_FALSE(*off);
}

TEST(PictureScaling, CacheAnswersOnlyForItsLivePicture) {
  // Room for two entries; the byte cap is far above what they need here.
  ScaledPictureCache cache(2, 1 << 20);
  auto a = std::make_shared<StoredPicture>(), b = std::make_shared<StoredPicture>();
  SurfacePtr s = make_surface(CAIRO_FORMAT_ARGB32, 4, 4);
  auto key = [](const StoredPicture* source, uint32_t levels) {
    ScaledPictureKey k;
    k.source = source;
    k.levels_x = levels;
    return k;
  };
  const ScaledPictureKey ka = key(a.get(), 1), kb = key(b.get(), 1), kb2 = key(b.get(), 2);
  cache.store(ka, a, s.get());
  EXPECT_TRUE(cache.find(ka, a));
  // The entry is tied to the picture object as well as to the key, so a matching key alone is not
  // enough.
  EXPECT_FALSE(cache.find(ka, b));  // same key, another picture
  EXPECT_FALSE(cache.find(kb, b));
  cache.store(kb, b, s.get());
  cache.store(kb2, b, s.get());  // a third entry evicts the oldest
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_FALSE(cache.find(ka, a));
  EXPECT_TRUE(cache.find(kb2, b));
  // A picture that is gone never answers, even at its old address.
  std::weak_ptr<const StoredPicture> gone = b;
  const ScaledPictureKey kept = kb;
  b.reset();
  // Expiry also shows that the cache does not keep its pictures alive.
  EXPECT_TRUE(gone.expired());
  auto other = std::make_shared<StoredPicture>();
  // The new picture may be allocated at the freed address, which would make the raw pointer in the
  // key match again.
  EXPECT_FALSE(cache.find(kept, other));
  // Past the byte cap nothing is kept.
  ScaledPictureCache small(8, 32);
  small.store(ka, a, s.get());
  // One 4 × 4 surface takes 64 bytes, above the cap of 32.
  EXPECT_EQ(small.size(), 0u);
}

}  // namespace
}  // namespace vmq::raster

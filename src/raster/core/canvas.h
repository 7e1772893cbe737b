// Canvas and ClipMask: Cairo image surfaces owned by value. The canvas is
// ARGB32 (premultiplied; in memory B, G, R, A on little-endian machines),
// the clip mask A8 (one coverage byte a pixel, rows padded to the stride).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "raster/core/color.h"

namespace vmq::raster {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// An image surface of the given format, or null when Cairo could not make it
// (no memory, or a size past its limits).
SurfacePtr make_surface(cairo_format_t format, int width, int height);

// A drawing context on `surface`, or null when it could not be made.
ContextPtr make_context(cairo_surface_t* surface);

class Canvas {
 public:
  // All pixels transparent black; null surface when it could not be made.
  Canvas(int width, int height) : surface_(make_surface(CAIRO_FORMAT_ARGB32, width, height)) {}
  // All pixels one colour (premultiplied on the way in), written once:
  // Cairo would clear the pixels it allocates before the fill.
  static Canvas filled(int width, int height, const RgbaColor& color);
  explicit Canvas(SurfacePtr surface) : surface_(std::move(surface)) {}
  // A surface standing for the region of a larger canvas whose top-left
  // corner is at (origin_x, origin_y) there.
  Canvas(SurfacePtr surface, int origin_x, int origin_y)
      : surface_(std::move(surface)), origin_x_(origin_x), origin_y_(origin_y) {}

  bool ok() const { return surface_ != nullptr; }
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  int stride() const { return cairo_image_surface_get_stride(surface_.get()); }
  // Raw pixel bytes; callers flush/mark around direct access.
  uint8_t* data() const { return cairo_image_surface_get_data(surface_.get()); }
  int origin_x() const { return origin_x_; }
  int origin_y() const { return origin_y_; }

  // For a mask: canvas pixels [x0, x1) x [y0, y1) where it is known to be
  // 255 throughout (empty when nothing is known).
  struct FullBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  const FullBox& full() const { return full_; }
  void set_full(const FullBox& box) { full_ = box; }

  // The premultiplied pixel at (x, y) as R, G, B, A.
  void pixel_rgba(int x, int y, uint8_t out[4]) const;
  // Fills every pixel with one colour (premultiplied on the way in).
  void fill(const RgbaColor& color);

 private:
  SurfacePtr surface_;
  int origin_x_ = 0, origin_y_ = 0;
  FullBox full_;
};

// A shared, immutable A8 mask over a region of the canvas (its origin);
// outside the region the mask is 0, so nothing there shows.
using ClipMask = std::shared_ptr<const Canvas>;

// Writes the premultiplied pixel of a straight colour in Cairo's word order.
uint32_t premultiplied_word(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace vmq::raster

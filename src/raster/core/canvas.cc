#include "raster/core/canvas.h"

#include <cstring>

namespace vmq::raster {

SurfacePtr make_surface(cairo_format_t format, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return SurfacePtr(surface);
}

ContextPtr make_context(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  return ContextPtr(cr);
}

uint32_t premultiplied_word(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a != 255) {
    r = static_cast<uint8_t>(mul_div_255(r, a));
    g = static_cast<uint8_t>(mul_div_255(g, a));
    b = static_cast<uint8_t>(mul_div_255(b, a));
  }
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

void Canvas::pixel_rgba(int x, int y, uint8_t out[4]) const {
  cairo_surface_flush(surface_.get());
  uint32_t word;
  std::memcpy(&word, data() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4, 4);
  out[0] = static_cast<uint8_t>(word >> 16);
  out[1] = static_cast<uint8_t>(word >> 8);
  out[2] = static_cast<uint8_t>(word);
  out[3] = static_cast<uint8_t>(word >> 24);
}

void Canvas::fill(const RgbaColor& color) {
  cairo_surface_flush(surface_.get());
  uint32_t word = premultiplied_word(color_byte(color.r), color_byte(color.g), color_byte(color.b),
                                     color_byte(color.a));
  const int w = width(), h = height(), s = stride();
  uint8_t* base = data();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * s);
    for (int x = 0; x < w; ++x) row[x] = word;
  }
  cairo_surface_mark_dirty(surface_.get());
}

}  // namespace vmq::raster

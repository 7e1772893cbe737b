#include "raster/core/canvas.h"

#include <cstdlib>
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

namespace {

void fill_words(uint8_t* base, int width, int height, int stride, uint32_t word) {
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] = word;
  }
}

// The surface's pixel memory goes with the surface.
const cairo_user_data_key_t kOwnedPixels{};

}  // namespace

Canvas Canvas::filled(int width, int height, const RgbaColor& color) {
  if (width <= 0 || height <= 0) return Canvas(nullptr);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0) return Canvas(nullptr);
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stride) * static_cast<size_t>(height)));
  if (pixels == nullptr) return Canvas(nullptr);
  fill_words(pixels, width, height, stride,
             premultiplied_word(color_byte(color.r), color_byte(color.g), color_byte(color.b), color_byte(color.a)));
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kOwnedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    std::free(pixels);
    return Canvas(nullptr);
  }
  return Canvas(SurfacePtr(surface));
}

void Canvas::fill(const RgbaColor& color) {
  cairo_surface_flush(surface_.get());
  uint32_t word = premultiplied_word(color_byte(color.r), color_byte(color.g), color_byte(color.b),
                                     color_byte(color.a));
  fill_words(data(), width(), height(), stride(), word);
  cairo_surface_mark_dirty(surface_.get());
}

}  // namespace vmq::raster

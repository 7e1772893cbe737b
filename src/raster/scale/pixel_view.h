// PixelView: read access to a premultiplied ARGB32 picture (Cairo's
// native-endian word A<<24 | R<<16 | G<<8 | B) without owning it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vmq::raster {

struct PixelView {
  const uint8_t* data = nullptr;
  size_t stride = 0;  // bytes from one row to the next
  uint32_t width = 0, height = 0;

  const uint32_t* row(uint32_t y) const { return reinterpret_cast<const uint32_t*>(data + size_t(y) * stride); }

  // The pixels of an image surface the caller has flushed.
  static PixelView of(cairo_surface_t* surface) {
    return {cairo_image_surface_get_data(surface), size_t(cairo_image_surface_get_stride(surface)),
            uint32_t(cairo_image_surface_get_width(surface)), uint32_t(cairo_image_surface_get_height(surface))};
  }
};

}  // namespace vmq::raster

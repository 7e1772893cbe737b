// PNG writer for one canvas: straight 8-bit RGBA, IHDR + one IDAT + IEND,
// per-row filter choice, our fast deflate encoder. Nothing variable (time,
// text, gamma, physical size) is written, so equal canvases give equal
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/core/raster_error.h"
#include "raster/png/png_filter.h"

namespace vmq::raster {

// How the encoder reads the source pixels. Both are premultiplied.
enum class PixelLayout : unsigned char {
  Rgba,         // bytes R, G, B, A
  CairoArgb32,  // one native-endian 32-bit word A<<24 | R<<16 | G<<8 | B
};

struct PixelSource {
  const uint8_t* data = nullptr;
  size_t stride = 0;  // bytes from one row to the next
  uint32_t width = 0;
  uint32_t height = 0;
  PixelLayout layout = PixelLayout::Rgba;
};

// The PNG bytes of the canvas, or the encoder's message for a size that does
// not fit the buffer (out of memory is its own kind).
RasterResult<std::vector<uint8_t>> encode_png(const PixelSource& source);

// One premultiplied pixel as straight alpha: c / (a / 255) + 0.5, clamped
// and truncated; a = 0 gives 0.
uint8_t unpremultiply_channel(uint8_t c, uint8_t a);

}  // namespace vmq::raster

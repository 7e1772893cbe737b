// The shared body of the decoder fuzz targets: sniff the bytes, read the
// header, and decode when the picture is small enough to fuzz quickly, as
// the picture painter would for the format the target names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/picture/bitmap_decoders.h"

namespace vmq::raster {

inline int fuzz_decoder(BitmapFormat format, const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto header = read_bitmap_header(format, bytes);
  if (!header) return 0;
  if (uint64_t(header->width) * header->height > (1u << 20) || header->native_bytes > (1u << 24)) return 0;
  auto decoded = decode_bitmap(format, bytes);
  if (decoded) {
    // Every pixel the decoder claims must be there.
    volatile uint8_t sink = 0;
    if (decoded->rgba.size() != size_t(decoded->width) * decoded->height * 4) __builtin_trap();
    for (uint8_t v : decoded->rgba) sink = sink ^ v;
    (void)sink;
  }
  return 0;
}

}  // namespace vmq::raster

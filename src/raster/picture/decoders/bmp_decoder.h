// The BMP decoder of the picture painter.
#pragma once

#include <optional>
#include <span>

#include "raster/picture/bitmap_decoders.h"

namespace vmq::raster {

std::optional<BitmapHeader> bmp_header(std::span<const uint8_t> bytes);
std::optional<DecodedBitmap> bmp_decode(std::span<const uint8_t> bytes);

}  // namespace vmq::raster

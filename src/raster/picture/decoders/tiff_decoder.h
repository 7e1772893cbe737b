// The TIFF decoder of the picture painter.
#pragma once

#include <optional>
#include <span>

#include "raster/picture/bitmap_decoders.h"

namespace vmq::raster {

std::optional<BitmapHeader> tiff_header(std::span<const uint8_t> bytes);
std::optional<DecodedBitmap> tiff_decode(std::span<const uint8_t> bytes);

}  // namespace vmq::raster

// The PNG decoder of the picture painter.
#pragma once

#include <optional>
#include <span>

#include "raster/picture/bitmap_decoders.h"

namespace vmq::raster {

std::optional<BitmapHeader> png_header(std::span<const uint8_t> bytes);
std::optional<DecodedBitmap> png_decode(std::span<const uint8_t> bytes);

}  // namespace vmq::raster

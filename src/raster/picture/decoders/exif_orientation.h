// The orientation tag of a JPEG's EXIF block, read by our own bounded
// reader. A missing or damaged block reads as 1 (upright as stored), so a
// picture that other programs draw is never dropped for its metadata.
#pragma once

#include <cstdint>
#include <span>

namespace vmq::raster {

int jpeg_exif_orientation(std::span<const uint8_t> jpeg);

// The orientation tag (0x0112) of a TIFF-structured block ("II*\0" or
// "MM\0*" first), 1 when absent or unreadable.
int tiff_block_orientation(std::span<const uint8_t> tiff);

}  // namespace vmq::raster

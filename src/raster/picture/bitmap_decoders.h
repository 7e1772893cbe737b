// The bitmap decoders behind the picture painter: the format is told from
// the bytes (never from a name), the header read first so that budgets are
// charged before any pixel is decoded, then the first frame decoded to
// straight RGBA8, upright. Every library's messages are silenced; damaged
// data gives none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vmq::raster {

inline constexpr uint64_t kDecoderAllocationLimit = 536870912;

enum class BitmapFormat : unsigned char { Png, Jpeg, Gif, Webp, Bmp, Tiff };

std::optional<BitmapFormat> sniff_bitmap_format(std::span<const uint8_t> bytes);

struct BitmapHeader {
  uint32_t width = 0, height = 0;  // as stored, before orientation
  uint64_t native_bytes = 0;       // the decoder's own output buffer size
};

std::optional<BitmapHeader> read_bitmap_header(BitmapFormat format, std::span<const uint8_t> bytes);

struct DecodedBitmap {
  uint32_t width = 0, height = 0;  // after orientation
  std::vector<uint8_t> rgba;       // straight alpha
};

// Decodes the first frame and applies the stored orientation. None for data
// that cannot be decoded.
std::optional<DecodedBitmap> decode_bitmap(BitmapFormat format, std::span<const uint8_t> bytes);

// EXIF orientations 2-8 applied to straight RGBA pixels (5-8 swap the sides).
DecodedBitmap apply_orientation(DecodedBitmap bitmap, int orientation);

}  // namespace vmq::raster

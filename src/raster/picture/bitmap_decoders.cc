/*
 * Routes picture bytes to one decoder per format and turns decoded pixels upright. A caller sniffs
 * the format first, then passes the same value to the header reader and to the decoder, so both
 * parse the bytes as the same format. Unknown formats and failed decodes yield an empty optional
 * rather than an error.
 */
#include "raster/picture/bitmap_decoders.h"

#include <cstring>
#include <new>

#include "raster/picture/decoders/bmp_decoder.h"
#include "raster/picture/decoders/gif_decoder.h"
#include "raster/picture/decoders/jpeg_decoder.h"
#include "raster/picture/decoders/png_decoder.h"
#include "raster/picture/decoders/tiff_decoder.h"
#include "raster/picture/decoders/webp_decoder.h"

namespace vmq::raster {

// Reached only through decode_bitmap, whose handler turns a failed allocation in whichever decoder
// runs into an empty result.
static std::optional<DecodedBitmap> decode_bitmap_unguarded(BitmapFormat format, std::span<const uint8_t> bytes);

// No two formats can match the same bytes, so the order of the tests does not affect the result.
// Lengths are passed explicitly because the TIFF marks contain a zero byte, where a string length
// would stop. "WEBP" is looked for at 8, past the four-byte RIFF size.
std::optional<BitmapFormat> sniff_bitmap_format(std::span<const uint8_t> b) {
  auto starts = [&](const char* magic, size_t n, size_t at = 0) {
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return BitmapFormat::Png;
  if (starts("\xff\xd8\xff", 3)) return BitmapFormat::Jpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return BitmapFormat::Gif;
  if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return BitmapFormat::Webp;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return BitmapFormat::Tiff;
  if (starts("BM", 2)) return BitmapFormat::Bmp;
  return std::nullopt;
}

std::optional<BitmapHeader> read_bitmap_header(BitmapFormat format, std::span<const uint8_t> bytes) {
  switch (format) {
    case BitmapFormat::Png: return png_header(bytes);
    case BitmapFormat::Jpeg: return jpeg_header(bytes);
    case BitmapFormat::Gif: return gif_header(bytes);
    case BitmapFormat::Webp: return webp_header(bytes);
    case BitmapFormat::Bmp: return bmp_header(bytes);
    case BitmapFormat::Tiff: return tiff_header(bytes);
  }
  return std::nullopt;
}

std::optional<DecodedBitmap> decode_bitmap(BitmapFormat format, std::span<const uint8_t> bytes) {
  // A picture whose pixels cannot be had is skipped like one that cannot be read.
  try {
    return decode_bitmap_unguarded(format, bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

static std::optional<DecodedBitmap> decode_bitmap_unguarded(BitmapFormat format, std::span<const uint8_t> bytes) {
  switch (format) {
    case BitmapFormat::Png: return png_decode(bytes);
    case BitmapFormat::Jpeg: return jpeg_decode(bytes);
    case BitmapFormat::Gif: return gif_decode(bytes);
    case BitmapFormat::Webp: return webp_decode(bytes);
    case BitmapFormat::Bmp: return bmp_decode(bytes);
    case BitmapFormat::Tiff: return tiff_decode(bytes);
  }
  return std::nullopt;
}

DecodedBitmap apply_orientation(DecodedBitmap in, int orientation) {
  // Values outside 2 to 8, including 1 for already upright, return the bitmap untouched.
  if (orientation < 2 || orientation > 8) return in;
  const uint32_t w = in.width, h = in.height;
  const bool swap = orientation >= 5;
  DecodedBitmap out;
  out.width = swap ? h : w;
  out.height = swap ? w : h;
  out.rgba.resize(in.rgba.size());
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t ox = x, oy = y;
      switch (orientation) {
        case 2: ox = w - 1 - x; break;                      // mirrored left-right
        case 3: ox = w - 1 - x; oy = h - 1 - y; break;      // half turn
        case 4: oy = h - 1 - y; break;                      // mirrored top-bottom
        case 5: ox = y; oy = x; break;                      // transposed
        case 6: ox = h - 1 - y; oy = x; break;              // quarter turn clockwise
        case 7: ox = h - 1 - y; oy = w - 1 - x; break;      // transversed
        case 8: ox = y; oy = w - 1 - x; break;              // quarter turn anticlockwise
      }
      // Pixels go to a separate buffer, since moving them in place would overwrite some not read
      // yet. For a 3 × 2 source with orientation 6 the output is 2 × 3, and source (0, 0) lands at
      // (1, 0), byte 4.
      std::memcpy(&out.rgba[(size_t(oy) * out.width + ox) * 4], &in.rgba[(size_t(y) * w + x) * 4], 4);
    }
  }
  return out;
}

}  // namespace vmq::raster

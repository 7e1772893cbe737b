/*
 * Decodes BMP data into upright RGBA, opaque unless the file supplies an alpha mask. The header
 * and pixel entry points both go through read_info, so the sides reported ahead of decoding are
 * the sides decoded. bmp_decode then checks the whole pixel array at once, loads any palette and
 * converts row by row. Unsupported or truncated data gives none.
 */
#include "raster/picture/decoders/bmp_decoder.h"

#include <limits>
#include <vector>

#include "raster/picture/byte_reader.h"

namespace vmq::raster {

namespace {

// Offsets count from the start of the file. The height carries no sign, since top_down holds it,
// and the masks stay 0 unless the file supplies them.
struct BmpInfo {
  uint32_t width = 0, height = 0;
  bool top_down = false;
  uint16_t bpp = 0;
  uint32_t compression = 0;
  uint32_t header_size = 0;
  uint32_t pixel_offset = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // r, g, b, a
  bool core = false;                 // 12-byte header: 3-byte palette entries
  uint32_t palette_count = 0;
};

constexpr uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

std::optional<BmpInfo> read_info(const ByteReader& r) {
  BmpInfo info;
  auto offset = r.u32(10), size = r.u32(14);
  if (!offset || !size) return std::nullopt;
  info.pixel_offset = *offset;
  info.header_size = *size;
  // This short header has 16-bit unsigned sides and no compression or palette count; those fields
  // stay 0, meaning plain RGB and a full palette.
  if (*size == 12) {
    auto w = r.u16(18);
    auto h = r.u16(20);
    auto bpp = r.u16(24);
    if (!w || !h || !bpp) return std::nullopt;
    info.width = *w;
    info.height = *h;
    info.bpp = *bpp;
    info.core = true;
  } else if (*size >= 40 && *size <= 124) {
    auto w = r.i32(18);
    auto h = r.i32(22);
    auto bpp = r.u16(28);
    auto comp = r.u32(30);
    auto used = r.u32(46);
    if (!w || !h || !bpp || !comp || !used) return std::nullopt;
    // The smallest int32 has no positive counterpart, so negating it would overflow. A height of
    // -200 becomes 200 with top_down set.
    if (*w <= 0 || *h == 0 || *h == std::numeric_limits<int32_t>::min()) return std::nullopt;
    info.width = uint32_t(*w);
    info.top_down = *h < 0;
    info.height = uint32_t(*h < 0 ? -*h : *h);
    info.bpp = *bpp;
    info.compression = *comp;
    info.palette_count = *used;
    if (*comp == kBitfields || *comp == kAlphaBitfields) {
      // Masks follow a 40-byte header, or sit inside the longer ones.
      for (int i = 0; i < (*comp == kAlphaBitfields || *size >= 56 ? 4 : 3); ++i) {
        auto m = r.u32(54 + 4 * size_t(i));
        if (!m) return std::nullopt;
        info.masks[i] = *m;
      }
    }
  } else {
    return std::nullopt;
  }
  switch (info.bpp) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32: break;
    default: return std::nullopt;
  }
  if (info.compression != kRgb && !((info.compression == kBitfields || info.compression == kAlphaBitfields) &&
                                    (info.bpp == 16 || info.bpp == 32))) {
    return std::nullopt;  // run-length and embedded JPEG/PNG bitmaps are not read
  }
  if (info.width == 0 || info.height == 0) return std::nullopt;
  return info;
}

// The value of `v` under a channel mask, scaled to 0..255.
uint8_t masked(uint32_t v, uint32_t mask) {
  // An empty mask has no set bit, so the shift loop below would never find its end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  uint32_t bits = mask >> shift;
  uint64_t max = bits;
  uint64_t value = (v & mask) >> shift;
  // Half of max is added to round to nearest: under mask 0x7c00 max is 31, and a value of 16
  // becomes (4080 + 15) / 31 = 132.
  return uint8_t((value * 255 + max / 2) / max);
}

}  // namespace

std::optional<BitmapHeader> bmp_header(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  auto info = read_info(r);
  if (!info) return std::nullopt;
  const uint64_t bits = uint64_t(info->width) * info->height * info->bpp;
  return BitmapHeader{info->width, info->height, (bits + 7) / 8};
}

std::optional<DecodedBitmap> bmp_decode(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  auto found = read_info(r);
  if (!found) return std::nullopt;
  const BmpInfo& info = *found;
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits need 30 bytes and are stored as
  // 32.
  const uint64_t stride = ((uint64_t(info.bpp) * info.width + 31) / 32) * 4;
  // This one check covers the row reads below and makes the later r.bytes call on the same range
  // succeed, which is why its result is used without a test.
  if (!r.has(info.pixel_offset, stride * info.height)) return std::nullopt;

  // Palette of indexed bitmaps, right after the header (and masks).
  std::vector<uint8_t> palette;
  if (info.bpp <= 8) {
    // A count of 0, or one beyond what the index can reach, means the full table: 16 entries at 4
    // bits.
    uint32_t count = info.palette_count == 0 || info.palette_count > (1u << info.bpp) ? (1u << info.bpp)
                                                                                     : info.palette_count;
    const size_t entry = info.core ? 3 : 4;
    size_t at = 14 + size_t(info.header_size) + (info.compression == kBitfields && info.header_size == 40 ? 12 : 0);
    auto table = r.bytes(at, entry * count);
    if (!table) return std::nullopt;
    palette.resize(size_t(count) * 3);
    for (uint32_t i = 0; i < count; ++i) {
      // File entries run blue, green, red; the copy is in RGB order and drops the last byte of
      // 4-byte entries.
      palette[3 * i] = (*table)[entry * i + 2];
      palette[3 * i + 1] = (*table)[entry * i + 1];
      palette[3 * i + 2] = (*table)[entry * i];
    }
  }
  uint32_t masks[4] = {info.masks[0], info.masks[1], info.masks[2], info.masks[3]};
  if (info.compression == kRgb && info.bpp == 16) {
    masks[0] = 0x7c00;
    masks[1] = 0x03e0;
    masks[2] = 0x001f;
  }
  DecodedBitmap out;
  out.width = info.width;
  out.height = info.height;
  // Alpha starts at 255 and only a non-zero alpha mask changes it, so other bitmaps come out
  // opaque.
  out.rgba.assign(size_t(info.width) * info.height * 4, 255);
  auto row_bytes = r.bytes(info.pixel_offset, stride * info.height);
  const uint8_t* base = row_bytes->data();
  for (uint32_t y = 0; y < info.height; ++y) {
    // Bottom-up files store the last row first: with height 4, output row 0 reads stored row 3.
    const uint32_t source_row = info.top_down ? y : info.height - 1 - y;
    const uint8_t* row = base + size_t(source_row) * stride;
    uint8_t* dst = &out.rgba[size_t(y) * info.width * 4];
    for (uint32_t x = 0; x < info.width; ++x, dst += 4) {
      switch (info.bpp) {
        case 1: case 4: case 8: {
          const uint32_t per_byte = 8 / info.bpp;
          const uint8_t byte = row[x / per_byte];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is the second pixel of
          // byte 1, so the shift is 0 and the low half is taken.
          const uint32_t shift = 8 - info.bpp * (x % per_byte + 1);
          const uint32_t index = (byte >> shift) & ((1u << info.bpp) - 1);
          // A palette shorter than the index range leaves some indexes without an entry; those
          // pixels turn black instead of reading past the table.
          if (index * 3 + 2 < palette.size()) {
            dst[0] = palette[index * 3];
            dst[1] = palette[index * 3 + 1];
            dst[2] = palette[index * 3 + 2];
          } else {
            dst[0] = dst[1] = dst[2] = 0;
          }
          break;
        }
        case 24:
          dst[0] = row[3 * x + 2];
          dst[1] = row[3 * x + 1];
          dst[2] = row[3 * x];
          break;
        case 16: {
          const uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
          dst[0] = masked(v, masks[0]);
          dst[1] = masked(v, masks[1]);
          dst[2] = masked(v, masks[2]);
          if (masks[3]) dst[3] = masked(v, masks[3]);
          break;
        }
        case 32: {
          const uint32_t v = uint32_t(row[4 * x]) | (uint32_t(row[4 * x + 1]) << 8) | (uint32_t(row[4 * x + 2]) << 16) |
                             (uint32_t(row[4 * x + 3]) << 24);
          if (info.compression == kRgb) {
            dst[0] = row[4 * x + 2];
            dst[1] = row[4 * x + 1];
            dst[2] = row[4 * x];
          } else {
            dst[0] = masked(v, masks[0]);
            dst[1] = masked(v, masks[1]);
            dst[2] = masked(v, masks[2]);
            if (masks[3]) dst[3] = masked(v, masks[3]);
          }
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace vmq::raster

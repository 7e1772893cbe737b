/*
 * Finds the EXIF orientation, 1 to 8, in a JPEG or a bare TIFF block. The JPEG scan walks the
 * marker segments to the EXIF one and hands its payload to the TIFF reader; missing, damaged or
 * out-of-range data gives 1, the upright default.
 */
#include "raster/picture/decoders/exif_orientation.h"

#include <cstring>

#include "raster/picture/byte_reader.h"

namespace vmq::raster {

int tiff_block_orientation(std::span<const uint8_t> tiff) {
  ByteReader r(tiff);
  auto b0 = r.u8(0), b1 = r.u8(1);
  if (!b0 || !b1) return 1;
  if (*b0 == 'I' && *b1 == 'I') {
    r.set_little_endian(true);
  } else if (*b0 == 'M' && *b1 == 'M') {
    r.set_little_endian(false);
  } else {
    return 1;
  }
  auto magic = r.u16(2);
  auto ifd = r.u32(4);
  if (!magic || *magic != 42 || !ifd) return 1;
  auto count = r.u16(*ifd);
  if (!count) return 1;
  for (uint32_t i = 0; i < *count; ++i) {
    // The directory is a two-byte count followed by 12-byte entries: with the directory at 8,
    // entry 1 starts at 22.
    const size_t entry = size_t(*ifd) + 2 + size_t(i) * 12;
    auto tag = r.u16(entry), type = r.u16(entry + 2);
    if (!tag || !type) return 1;
    if (*tag != 0x0112) continue;
    if (*type != 3) return 1;  // SHORT
    auto value = r.u16(entry + 8);
    if (!value || *value < 1 || *value > 8) return 1;
    return *value;
  }
  return 1;
}

int jpeg_exif_orientation(std::span<const uint8_t> jpeg) {
  ByteReader r(jpeg, false);
  size_t at = 2;  // after SOI
  for (;;) {
    auto ff = r.u8(at), marker = r.u8(at + 1);
    if (!ff || !marker || *ff != 0xFF) return 1;
    if (*marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (*marker == 0xDA || *marker == 0xD9) return 1;  // image data begins: no EXIF before it
    auto length = r.u16(at + 2);
    if (!length || *length < 2) return 1;
    if (*marker == 0xE1) {
      auto body = r.bytes(at + 4, *length - 2u);
      if (!body) return 1;
      if (body->size() >= 6 && std::memcmp(body->data(), "Exif\0\0", 6) == 0) {
        return tiff_block_orientation(body->subspan(6));
      }
    }
    // The length includes its own two bytes but not the marker: a length of 34 means 32 bytes of
    // payload and the next marker at `at` + 36.
    at += 2 + size_t(*length);
  }
}

}  // namespace vmq::raster

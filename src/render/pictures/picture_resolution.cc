/*
 * Finds the stated resolution by hopping over a file's blocks without decoding the picture.
 * picture_resolution chooses the PNG or JPEG walk from the leading bytes, and that walk follows
 * the stored lengths until it meets the density block, malformed data or the end.
 */
#include "render/pictures/picture_resolution.h"

namespace vmq::render {

namespace {

// Big-endian, as both formats store numbers. The caller must have checked that four bytes are
// there.
uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
uint32_t be16(std::span<const uint8_t> b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }

std::optional<float> png_resolution(std::span<const uint8_t> bytes) {
  size_t at = 8;  // after the signature
  // Each chunk: length, type, data, CRC; walked while its data starts inside.
  while (at + 8 <= bytes.size()) {
    const uint64_t length = be32(bytes, at);
    const size_t data = at + 8;
    const bool is_phys = bytes[at + 4] == 'p' && bytes[at + 5] == 'H' && bytes[at + 6] == 'Y' && bytes[at + 7] == 's';
    if (is_phys && length >= 9) {
      if (data + 9 > bytes.size()) return std::nullopt;
      const uint32_t per_unit = be32(bytes, data);
      // Unit 1 means pixels per metre, and 0.0254 metres make an inch: 3780 gives about 96.
      if (bytes[data + 8] == 1 && per_unit != 0) return static_cast<float>(per_unit * 0.0254);
      return std::nullopt;
    }
    // Added in 64 bits so that a huge stored length cannot wrap round; the 4 is the CRC.
    const uint64_t next = uint64_t{data} + length + 4;
    if (next > bytes.size()) return std::nullopt;
    at = static_cast<size_t>(next);
  }
  return std::nullopt;
}

std::optional<float> jpeg_resolution(std::span<const uint8_t> bytes) {
  size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) return std::nullopt;
    const uint8_t marker = bytes[at + 1];
    const size_t length = be16(bytes, at + 2);  // counts itself, not the marker
    const size_t data = at + 4;
    // These two checks keep the reads up to data + 9 inside both the segment and the buffer.
    if (marker == 0xE0 && length >= 14 && at + 2 + length <= bytes.size()) {
      const uint8_t units = bytes[data + 7];
      const uint32_t density = be16(bytes, data + 8);
      if (density == 0) return std::nullopt;
      if (units == 1) return static_cast<float>(density);
      // Unit 2 is dots per centimetre: 118 gives about 300.
      if (units == 2) return static_cast<float>(density * 2.54);
      return std::nullopt;
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<float> picture_resolution(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 16 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
    return png_resolution(bytes);
  }
  if (bytes.size() >= 6 && bytes[0] == 0xFF && bytes[1] == 0xD8) return jpeg_resolution(bytes);
  return std::nullopt;
}

}  // namespace vmq::render

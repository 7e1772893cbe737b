// Any bytes through the picture painter's sniffing: SVG, metafile or bitmap
// by content, and for a bitmap the header of the format it names.
#include <cstddef>
#include <cstdint>

#include "raster/fuzz/decoder_fuzz.h"
#include "raster/picture/decode_picture.h"
#include "raster/picture/sniff_svg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::raster;
  std::span<const uint8_t> bytes(data, size);
  // An SVG never reaches a bitmap decoder.
  if (sniff_svg(bytes) && classify_picture(bytes) != PictureKind::Svg) __builtin_trap();
  if (classify_picture(bytes) != PictureKind::Bitmap) return 0;
  if (auto format = sniff_bitmap_format(bytes)) return fuzz_decoder(*format, data, size);
  return 0;
}

// Any bytes through the WEBP decoder path of the picture painter.
#include "raster/fuzz/decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vmq::raster::fuzz_decoder(vmq::raster::BitmapFormat::Webp, data, size);
}

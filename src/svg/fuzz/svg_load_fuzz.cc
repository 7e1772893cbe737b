// Runs a picture text through the whole chain (load, then draw what passes)
// and checks that re-emitting re-emitted text changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "svg/draw.h"
#include "svg/picture.h"
#include "svg/sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::svg;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)sniff_svg(text);
  const CanonicalSvg once = canonical_svg_text(text);
  if (passed(once.code)) {
    const CanonicalSvg twice = canonical_svg_text(once.text);
    // Non-finite numbers are written as they read ("inf", "NaN") and need not
    // read back the same way.
    const bool finite = once.text.find("inf") == std::string::npos && once.text.find("NaN") == std::string::npos;
    if (passed(twice.code) && finite && twice.text != once.text) std::abort();
  }
  const SvgPicture picture = load_svg_picture(text, 1u << 20);
  if (passed(picture.code) && uint64_t{picture.raster_width} * picture.raster_height <= (1u << 22))
    (void)rasterize_svg(picture.tree, picture.raster_width, picture.raster_height);
  return 0;
}

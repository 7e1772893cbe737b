// Runs a picture text through the checks that turn it into something drawable.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "svg/document.h"
#include "svg/precheck.h"
#include "svg/sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vmq::svg::sniff_svg(text);
  if (size > vmq::svg::kMaxSvgBytes) return 0;
  if (!vmq::svg::passed(vmq::svg::precheck_svg_markup(text))) return 0;
  (void)vmq::svg::parse_svg_document(text);
  return 0;
}

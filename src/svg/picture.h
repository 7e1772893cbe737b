// The fixed chain from a picture's bytes to a drawable tree: size and UTF-8
// checks, pre-check, parse, root check, re-emission, a second pre-check and
// parse of the new text, audit, tree, raster size. Nothing outside the bytes
// is ever read; every refusal is a one-byte code.
#pragma once

#include <cstdint>
#include <string_view>

#include "svg/draw.h"
#include "svg/rejection.h"
#include "svg/tree.h"

namespace vmq::svg {

struct SvgPicture {
  SvgRejection code = kAccepted;
  SvgTree tree;
  uint32_t raster_width = 0, raster_height = 0;
  uint64_t cost = 0;
};

SvgPicture load_svg_picture(std::string_view bytes, uint64_t budget);

// The re-emitted text alone (for tests and peers): the chain up to and
// including the re-emission; `code` and the text.
struct CanonicalSvg {
  SvgRejection code = kAccepted;
  std::string text;
};
CanonicalSvg canonical_svg_text(std::string_view bytes);

}  // namespace vmq::svg

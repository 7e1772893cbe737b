// JSON forms of picture crops, picture fills and tiles. A crop is always
// written with all four members; a fill leaves out unset texts, all-zero
// rectangles and an unset tile ({} for an empty fill).
#pragma once

#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/picture/picture_fill.h"

VMQ_JSON_DECLARE(vmq::pptx::PictureCrop)
VMQ_JSON_DECLARE(vmq::pptx::PictureTile)
VMQ_JSON_DECLARE(vmq::pptx::PictureFill)

namespace vmq::pptx {

void write_picture_fill(const PictureFill& fill, std::string& out);

}  // namespace vmq::pptx

// decode_picture: media bytes to a StoredPicture under the pass's budgets.
// The kind is told from the content: SVG documents and metafiles are vector
// pictures and never reach a bitmap decoder; everything else is tried as a
// bitmap.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "display/records/primitive.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"
#include "raster/picture/picture_store.h"

namespace vmq::raster {

enum class PictureKind : unsigned char { Svg, Metafile, Bitmap };

PictureKind classify_picture(std::span<const uint8_t> bytes);

// Null when the picture is to be skipped (unreadable, over a budget, a
// vector kind not drawn yet). Budgets charged stay charged.
RasterResult<std::shared_ptr<const StoredPicture>> decode_picture(PaintContext& ctx, std::span<const uint8_t> bytes,
                                                                  const std::vector<display::PictureEffect>& effects);

// Straight RGBA8 of width × height, recoloured by `effects`, as a
// premultiplied picture; null when Cairo cannot hold the size.
std::shared_ptr<StoredPicture> make_stored_picture(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                                   const std::vector<display::PictureEffect>& effects);

}  // namespace vmq::raster

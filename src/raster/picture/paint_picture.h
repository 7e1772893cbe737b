// The picture painter: an image primitive's picture from the deck's picture
// store or decoded under the pass's budgets, placed with its crop or tiling,
// clipped to its outline, after its shadow and before its outline stroke. A
// picture that cannot be drawn is counted in skipped_pictures, never fatal.
#pragma once

#include <memory>
#include <optional>

#include "display/records/primitive.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"
#include "raster/picture/picture_store.h"

namespace vmq::raster {

inline constexpr uint64_t kPassPicturePixels = 67108864;
inline constexpr uint64_t kPassPictureBytes = 536870912;
inline constexpr uint64_t kPicturePixels = 33554432;
inline constexpr uint64_t kBitmapBytes = 268435456;

RasterStatus paint_picture_primitive(PaintContext& ctx, float x, float y, float w, float h,
                                     const display::ImageContent& image, const Transform& m, const ClipMask& incoming);

// The stored picture for the primitive's media and effects, charged to the
// pass's budgets; null when the picture is to be skipped. Allocation
// failures come back as errors.
RasterResult<std::shared_ptr<const StoredPicture>> acquire_picture(PaintContext& ctx,
                                                                   const display::ImageContent& image);

// A repeating raster of the (cropped) picture covering a w × h box at the
// render scale, at most about 8,388,608 pixels; null when none can be made.
SurfacePtr build_picture_tile(const StoredPicture& picture, const display::PictureCropFractions& crop, float w,
                              float h, float scale, float tile_x, float tile_y);

}  // namespace vmq::raster

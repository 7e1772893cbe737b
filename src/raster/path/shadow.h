// The shadow procedure shared by the shape and picture painters: the
// shapes that cast the shadow are drawn onto a scratch canvas (offset and
// scaled about the canvas origin), tinted with the shadow colour, blurred,
// and composited under the primitive. Shadows of one pass share one pixel
// budget.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "display/records/primitive.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"
#include "raster/path/raster_path.h"

namespace vmq::raster {

struct ShadowShape {
  RasterPath path;
  const display::PrimitiveStroke* stroke = nullptr;
  bool filled = false;
};

// Draws one filled shape's inside onto the shadow canvas under `ds`.
using ShadowFillDrawer =
    std::function<RasterStatus(cairo_surface_t* shadow_canvas, const ShadowShape& shape, const Transform& ds)>;

// The shadow's own paths in the box, or the primitive's outline (filled,
// with its stroke) when the shadow lists none.
std::vector<ShadowShape> collect_shadow_shapes(const std::vector<display::ShadowPath>& paths, float x, float y,
                                               float w, float h, const RasterPath& own_path,
                                               const display::PrimitiveStroke* own_stroke);

std::optional<Rect> shadow_bounds(const std::vector<ShadowShape>& shapes, const Transform& m);

// `fill_drawer` is empty when filled shapes cannot be drawn. The box is the
// primitive's (stroke paints are built over it).
RasterStatus paint_shadow(PaintContext& ctx, const display::PrimitiveShadow& shadow,
                          const std::vector<ShadowShape>& shapes, const ShadowFillDrawer& fill_drawer, float x,
                          float y, float w, float h, const Transform& m, const ClipMask& composite_mask);

// Replaces every pixel's colour by the shadow colour, keeping its coverage
// times the colour's alpha. Cairo ARGB32 words, `stride` bytes a row.
void tint_shadow_pixels(uint8_t* data, int width, int height, int stride, const RgbaColor& color);

}  // namespace vmq::raster

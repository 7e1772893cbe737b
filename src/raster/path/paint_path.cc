/*
 * Draws one shape primitive onto the pass's canvas. The box-relative outline becomes a path once,
 * and the fill and stroke both use it with the same transform and clip mask. An outline or clip
 * that leaves nothing to show ends the work as success, while a bad paint or a failed drawing step
 * returns its error at once, leaving on the canvas what was already drawn.
 */
#include "raster/path/paint_path.h"

#include "raster/draw/draw_ops.h"
#include "raster/paint/raster_paint.h"
#include "raster/path/raster_path.h"
#include "raster/path/shadow.h"

namespace vmq::raster {

RasterResult<std::optional<ClipMask>> clip_mask_for(PaintContext& ctx, const display::Path& clip, float x, float y,
                                                    float w, float h, const Transform& m, const ClipMask& incoming) {
  // The cache key does not include an incoming mask, so a mask combined with one must be neither
  // looked up nor stored. All other inputs must match exactly.
  if (!incoming && ctx.clip_cache) {
    const auto& entry = *ctx.clip_cache;
    if (entry.commands == clip && entry.x == x && entry.y == y && entry.w == w && entry.h == h &&
        entry.transform == m) {
      return std::optional<ClipMask>(entry.mask);
    }
  }
  auto clip_path = build_box_path(clip, x, y, w, h);
  if (!clip_path) return std::optional<ClipMask>{};
  auto mask = build_clip_mask(ctx.target->width(), ctx.target->height(), incoming, *clip_path, m);
  if (!mask) return mask.error();
  // An empty result is not cached; the same clip is worked out again next time.
  if (!*mask) return std::optional<ClipMask>{};
  ++ctx.clip_masks_built;
  // Replaces the single entry, so the cache pays off for consecutive shapes with the same clip.
  if (!incoming) ctx.clip_cache = ClipCacheEntry{clip, x, y, w, h, m, **mask};
  return mask;
}

RasterStatus paint_path_primitive(PaintContext& ctx, float x, float y, float w, float h, const display::ShapeContent& shape,
                                  const Transform& m, const ClipMask& incoming) {
  auto path = build_box_path(shape.path, x, y, w, h);
  if (!path) return std::nullopt;

  ClipMask mask = incoming;
  if (shape.clip) {
    auto built = clip_mask_for(ctx, *shape.clip, x, y, w, h, m, incoming);
    if (!built) return built.error();
    // Returns before any paint is built, so a bad colour in a fully clipped shape is not reported.
    if (!*built) return std::nullopt;
    // Replaces the incoming mask rather than adding to it, since clip_mask_for was given that mask
    // to build from.
    mask = **built;
  }

  const display::PrimitiveStroke* stroke = shape.stroke ? &*shape.stroke : nullptr;
  if (shape.shadow) {
    auto shapes = collect_shadow_shapes(shape.shadow->paths, x, y, w, h, *path, stroke);
    // Stays empty for a shape without fill.
    ShadowFillDrawer drawer;
    if (shape.fill) {
      // Captures the shape and box by reference, so it must not outlive this call. The paint uses
      // the shape's own box, and ds places both path and paint. No mask is applied here; it goes
      // to paint_shadow instead.
      drawer = [&](cairo_surface_t* canvas, const ShadowShape& s, const Transform& ds) -> RasterStatus {
        auto paint = build_paint_shader(*shape.fill, x, y, w, h);
        if (!paint) return paint.error();
        return fill_path(canvas, s.path, *paint, ds, nullptr, false);
      };
    }
    if (auto status = paint_shadow(ctx, *shape.shadow, shapes, drawer, x, y, w, h, m, mask)) return status;
  }
  if (shape.fill) {
    auto paint = build_paint_shader(*shape.fill, x, y, w, h);
    if (!paint) return paint.error();
    if (auto status = fill_path(ctx.target->surface(), *path, *paint, m, mask, shape.evenOdd)) return status;
  }
  if (stroke) {
    auto prepared = prepare_stroke(*stroke, x, y, w, h);
    if (!prepared) return prepared.error();
    // Empty for a stroke width that draws nothing, which is not an error.
    if (*prepared) {
      if (auto status = stroke_path(ctx.target->surface(), *path, **prepared, m, mask)) return status;
    }
  }
  return std::nullopt;
}

}  // namespace vmq::raster

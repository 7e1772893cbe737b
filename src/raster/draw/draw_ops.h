// The drawing operations every painter uses: fill and stroke a path with a
// raster paint under a transform through an optional clip mask, build clip
// masks, and composite one surface onto another. Cairo underneath; each
// operation uses its own short-lived context so no state leaks between
// primitives.
#pragma once

#include <optional>

#include "raster/core/canvas.h"
#include "raster/core/geometry.h"
#include "raster/core/raster_error.h"
#include "raster/paint/raster_paint.h"
#include "raster/path/raster_path.h"

namespace vmq::raster {

// A null mask draws unclipped.
RasterStatus fill_path(cairo_surface_t* target, const RasterPath& path, const RasterPaint& paint, const Transform& m,
                       const ClipMask& mask, bool even_odd = false);

RasterStatus stroke_path(cairo_surface_t* target, const RasterPath& path, const PreparedStroke& stroke,
                         const Transform& m, const ClipMask& mask);

// A mask with the path filled at full coverage under `m`, times the incoming
// mask, over the part of the canvas where both can be above 0. Nullopt when nothing can show (a path that
// is not finite there, or bounds wholly off the canvas).
RasterResult<std::optional<ClipMask>> build_clip_mask(int width, int height, const ClipMask& incoming,
                                                      const RasterPath& path, const Transform& m);

// The same for the box x, y, w, h; nullopt for a box that is not valid.
RasterResult<std::optional<ClipMask>> build_rect_clip_mask(int width, int height, const ClipMask& incoming, float x,
                                                           float y, float w, float h, const Transform& m);

// Multiplies every byte of `mask` by the byte of `other` at the same canvas
// place, `other` starting (dx, dy) pixels right of and below `mask`'s
// origin; bytes of `mask` outside `other` become 0.
void multiply_masks(cairo_surface_t* mask, cairo_surface_t* other, int dx = 0, int dy = 0);

// Whether drawing that touches only the device box (x0, y0)-(x1, y1) needs
// `mask` at all: not when the mask is 255 over every pixel the box meets,
// since a full mask byte changes nothing.
bool mask_needed(const ClipMask& mask, double x0, double y0, double x1, double y1);
// The same for the extents of `cr`'s current path.
bool path_needs_mask(cairo_t* cr, const ClipMask& mask);

// Masks `cr`'s current source through `mask` placed at its canvas origin.
void paint_through_mask(cairo_t* cr, const Canvas& mask);

// Draws `source` with its top-left at (x, y), pixel for pixel, source-over,
// through the mask.
RasterStatus composite_surface(cairo_surface_t* target, cairo_surface_t* source, int x, int y, const ClipMask& mask);

// Whether a Cairo status means memory ran out.
inline bool is_no_memory(cairo_status_t status) { return status == CAIRO_STATUS_NO_MEMORY; }

// The status of a finished drawing: out of memory, or success (other Cairo
// states draw nothing and are not failures of the pass).
RasterStatus finish_drawing(cairo_t* cr);

}  // namespace vmq::raster

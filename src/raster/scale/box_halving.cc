/*
 * Shrinks a picture by repeated halving, one new surface per step, until both level counts are
 * used up or the sides are down to one pixel. halve_picture chooses the axes and sizes of each
 * step and halve_once fills the pixels, reading the source first and the previous step's surface
 * after that. The source is only read, and the caller gets a surface of its own even when there is
 * nothing to halve.
 */
#include "raster/scale/box_halving.h"

#include <algorithm>

namespace vmq::raster {

namespace {

// One step: halves along x and/or y into `out` (already the right size).
// Premultiplied stays premultiplied: averages keep every channel at or
// below the averaged alpha.
void halve_once(const PixelView& in, bool along_x, bool along_y, const PixelView& out) {
  const uint32_t last_x = in.width - 1, last_y = in.height - 1;
  for (uint32_t y = 0; y < out.height; ++y) {
    // The clamp serves an odd last row: with 5 rows, output row 2 reads rows 4 and min(5, 4) = 4.
    // When y is not halved, both pointers name the same row.
    const uint32_t y0 = along_y ? std::min(2 * y, last_y) : y;
    const uint32_t y1 = along_y ? std::min(2 * y + 1, last_y) : y;
    const uint8_t* r0 = reinterpret_cast<const uint8_t*>(in.row(y0));
    const uint8_t* r1 = reinterpret_cast<const uint8_t*>(in.row(y1));
    uint8_t* o = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(out.row(y)));
    if (along_x) {
      // Whole pairs first (no clamping), then an odd last column.
      const uint32_t pairs = in.width / 2;
      for (uint32_t x = 0; x < pairs; ++x) {
        const uint8_t* a = r0 + 8 * size_t(x);
        const uint8_t* b = r1 + 8 * size_t(x);
        for (int c = 0; c < 4; ++c) {
          if (along_y) {
            // Adding 2 before the shift rounds to nearest: 10, 11, 11, 11 give 45 >> 2 = 11.
            o[4 * size_t(x) + c] = uint8_t((unsigned(a[c]) + a[4 + c] + b[c] + b[4 + c] + 2) >> 2);
          } else {
            o[4 * size_t(x) + c] = uint8_t((unsigned(a[c]) + a[4 + c] + 1) >> 1);
          }
        }
      }
      // Width 5 has 2 pairs but 3 output columns, so column 4 stands alone. Averaging it with
      // itself would give the same values as this shorter form.
      if (pairs < out.width) {
        const uint8_t* a = r0 + 4 * size_t(last_x);
        const uint8_t* b = r1 + 4 * size_t(last_x);
        for (int c = 0; c < 4; ++c) {
          o[4 * size_t(pairs) + c] = along_y ? uint8_t((unsigned(a[c]) + b[c] + 1) >> 1) : a[c];
        }
      }
    } else {
      for (size_t i = 0; i < size_t(out.width) * 4; ++i) o[i] = uint8_t((unsigned(r0[i]) + r1[i] + 1) >> 1);
    }
  }
}

PixelView view_of(const SurfacePtr& surface) { return PixelView::of(surface.get()); }

}  // namespace

// A 5 × 3 picture with levels 2 and 1 becomes 3 × 2, then 2 × 2. Levels left over once a side is 1
// are ignored.
SurfacePtr halve_picture(const PixelView& source, unsigned levels_x, unsigned levels_y) {
  SurfacePtr current;
  PixelView in = source;
  while (true) {
    const bool along_x = levels_x > 0 && in.width > 1;
    const bool along_y = levels_y > 0 && in.height > 1;
    if (!along_x && !along_y) break;
    const uint32_t w = along_x ? (in.width + 1) / 2 : in.width;
    const uint32_t h = along_y ? (in.height + 1) / 2 : in.height;
    SurfacePtr next = make_surface(CAIRO_FORMAT_ARGB32, int(w), int(h));
    if (!next) return nullptr;
    cairo_surface_flush(next.get());
    halve_once(in, along_x, along_y, view_of(next));
    cairo_surface_mark_dirty(next.get());
    // This lets go of the previous step's surface, which `in` still points into, so it must follow
    // halve_once, and `in` must be set anew before the next round.
    current = std::move(next);
    in = view_of(current);
    if (along_x) --levels_x;
    if (along_y) --levels_y;
  }
  if (current) return current;
  // Nothing to halve: a copy, so the caller always owns what it gets.
  SurfacePtr copy = make_surface(CAIRO_FORMAT_ARGB32, int(source.width), int(source.height));
  if (!copy) return nullptr;
  cairo_surface_flush(copy.get());
  const PixelView out = view_of(copy);
  for (uint32_t y = 0; y < source.height; ++y) {
    // Copied row by row, as the two strides may differ.
    std::copy_n(source.row(y), source.width, const_cast<uint32_t*>(out.row(y)));
  }
  cairo_surface_mark_dirty(copy.get());
  return copy;
}

}  // namespace vmq::raster

// The two render caches an open deck keeps between render_png calls, each
// behind its own lock: glyph outlines and decoded pictures. render_png takes
// the glyph lock first and releases in the reverse order.
#pragma once

#include <mutex>

#include "raster/picture/picture_store.h"
#include "raster/text/glyph_cache.h"

namespace vmq::python {

struct RenderCaches {
  std::mutex glyph_lock;
  raster::GlyphCache glyphs;
  std::mutex picture_lock;
  raster::PictureStore pictures;
};

}  // namespace vmq::python

// The engine side of render_png: lay the slide out, gather its media, and
// paint it into PNG bytes with the deck's render caches held. Plain data
// only; runs without the interpreter lock.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/records/display_list.h"
#include "edit/session/edit_session.h"
#include "python/errors/binding_error.h"
#include "python/presentation/render_caches.h"
#include "python/records/outputs.h"
#include "raster/pass/paint_context.h"
#include "raster/pass/rasterize_slide.h"
#include "text/font_store/font_store.h"

namespace vmq::python {

struct RenderRequest {
  raster::RasterBackground background;
  const edit::EditSession* session = nullptr;
  const text::FontStore* fonts = nullptr;
  RenderCaches* caches = nullptr;
  std::uint64_t slide_index = 0;
  std::uint64_t shadow_pixel_cap = raster::kShadowPixelCap;
  float scale = 1;
};

Result<PngRecord> render_png_body(const RenderRequest& request);

// The decoded bytes of every picture added in the session and not saved
// yet ("pending-media:{shape id}" assets among the top-level primitives),
// in primitive order; the first failure stops the walk.
Result<std::vector<std::pair<std::string, std::vector<std::uint8_t>>>> resolve_render_media(
    const std::vector<display::Primitive>& primitives, const edit::EditSession& session);

}  // namespace vmq::python

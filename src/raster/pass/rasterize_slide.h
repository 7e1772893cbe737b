// rasterize_slide: the raster pass. Checks the size, paints the base colour
// and the slide's background, every primitive in order, and encodes the
// canvas as PNG. The first error ends the pass; pictures that cannot be
// drawn are only counted.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "display/records/display_list.h"
#include "raster/core/raster_error.h"
#include "raster/pass/paint_context.h"

namespace vmq::raster {

class GlyphCache;

// What lies under the slide's own background.
struct RasterBackground {
  enum class Kind : unsigned char { Slide, Transparent, Color } kind = Kind::Slide;
  std::string color;  // Kind::Color: the colour text, parsed by the pass
};

struct RasterOutput {
  std::vector<uint8_t> png;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t skipped_pictures = 0;
};

inline constexpr uint32_t kMaxCanvasSide = 16384;
inline constexpr uint64_t kMaxCanvasPixels = 16777216;

RasterResult<RasterOutput> rasterize_slide(const display::DisplayList& list, const RasterBackground& background,
                                           float scale, uint64_t shadow_pixel_cap, const RasterResources& resources,
                                           GlyphCache& glyph_cache, PictureStore& picture_store);

// The canvas size of a pass, or its size error.
RasterResult<std::pair<uint32_t, uint32_t>> canvas_size(float list_width, float list_height, float scale);

}  // namespace vmq::raster

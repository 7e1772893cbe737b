// PaintContext: the state of one raster pass, handed by reference to every
// painter: the canvas, the fonts and media, the two caches the deck keeps
// across passes, the one-entry clip-mask cache and the pass's budgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "display/records/primitive.h"
#include "opc/package/shared_bytes.h"
#include "raster/core/canvas.h"
#include "raster/core/geometry.h"
#include "raster/picture/picture_store.h"
#include "text/font_store/font_id.h"
#include "text/font_store/font_store.h"

namespace vmq::raster {

class GlyphCache;

inline constexpr uint64_t kShadowPixelCap = 134217728;

// Media bytes of the pass's pictures, keyed by asset id.
using RenderMedia = std::unordered_map<std::string, opc::SharedBytes>;

struct RasterResources {
  std::optional<text::FontId> fallback_font;  // the first registered face: placeholder labels
  const text::FontStore* font_store = nullptr;
  const RenderMedia* media = nullptr;
};

struct ClipCacheEntry {
  display::Path commands;
  float x = 0, y = 0, w = 0, h = 0;
  Transform transform;
  ClipMask mask;
};

struct PaintContext {
  std::optional<ClipCacheEntry> clip_cache;
  Canvas* target = nullptr;
  const RasterResources* resources = nullptr;
  GlyphCache* glyph_cache = nullptr;
  PictureStore* picture_store = nullptr;
  std::unordered_map<std::string, uint64_t> picture_hashes;
  uint64_t shadow_pixels_used = 0;
  uint64_t shadow_pixel_cap = kShadowPixelCap;
  uint64_t picture_pixels_used = 0;
  uint64_t picture_bytes_used = 0;
  uint64_t skipped_pictures = 0;
  float scale = 1;
  // The content hash of a picture's media (tests inject collisions here).
  uint64_t (*content_hasher)(const std::string&, const opc::SharedBytes&) = picture_content_hash;
  // Clip masks built so far (clip-cache hits are not builds).
  uint64_t clip_masks_built = 0;
};

}  // namespace vmq::raster

// GlyphCache: glyph outlines in font units, read once through the font
// store's outline pen and kept across raster passes by the open deck. Bound
// to one store on its first stored outline; at most 8,192 entries, oldest
// stored first out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

#include "raster/core/raster_error.h"
#include "raster/path/raster_path.h"
#include "text/font_store/font_id.h"
#include "text/font_store/font_store.h"

namespace vmq::raster {

inline constexpr size_t kGlyphCacheCapacity = 8192;

struct CachedOutline {
  std::optional<RasterPath> path;  // y grows upwards; none for a blank glyph
  float units_per_em = 0;
};

class GlyphCache {
 public:
  using Key = std::pair<text::FontId, uint32_t>;

  // The outline of (font, glyph): from the cache, or read from the store
  // and stored. Errors: "glyph cache is bound to another font store",
  // "glyph id {} exceeds the font outline range", and the font store's.
  RasterResult<const CachedOutline*> outline(const text::FontStore& store, text::FontId font, uint32_t glyph);

  size_t size() const { return outlines_.size(); }
  bool contains(text::FontId font, uint32_t glyph) const { return outlines_.count({font, glyph}) != 0; }
  // Outlines read from a font so far (for tests of the cache's reuse).
  uint64_t reads() const { return reads_; }
  std::optional<uint64_t> bound_store() const { return bound_store_; }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>{}((uint64_t(k.first) << 32) | k.second); }
  };
  std::optional<uint64_t> bound_store_;
  std::deque<Key> order_;
  std::unordered_map<Key, CachedOutline, KeyHash> outlines_;
  uint64_t reads_ = 0;
};

}  // namespace vmq::raster

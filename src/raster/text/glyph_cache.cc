/*
 * Serves glyph outlines from a map; on a miss it runs the font store's pen, converts the commands
 * to a path, stores the entry and evicts the oldest. A queue keeps the keys in storing order and
 * must hold the same keys as the map. The returned pointer is good until its entry is evicted, so
 * it should not be kept across later calls.
 */
#include "raster/text/glyph_cache.h"

#include <cmath>
#include <string>

#include "text/font_store/face_record.h"
#include "text/outline/outline_pen.h"

namespace vmq::raster {

namespace {

// Pen commands in font units into a path; none when nothing drawable came.
std::optional<RasterPath> path_of(const std::vector<text::OutlineCommand>& commands) {
  display::Path converted;
  converted.reserve(commands.size());
  for (const auto& c : commands) {
    const auto& v = c.values;
    switch (c.tag) {
      case text::OutlineTag::MoveTo: converted.push_back({drawingml::PathMove{v[0], v[1]}}); break;
      case text::OutlineTag::LineTo: converted.push_back({drawingml::PathLine{v[0], v[1]}}); break;
      case text::OutlineTag::QuadTo: converted.push_back({drawingml::PathQuad{v[0], v[1], v[2], v[3]}}); break;
      case text::OutlineTag::CurveTo:
        converted.push_back({drawingml::PathCubic{v[0], v[1], v[2], v[3], v[4], v[5]}});
        break;
      case text::OutlineTag::Close: converted.push_back({drawingml::PathClose{}}); break;
    }
  }
  // A 1 × 1 box at the origin leaves the font units as they are.
  return build_box_path(converted, 0, 0, 1, 1);
}

}  // namespace

RasterResult<const CachedOutline*> GlyphCache::outline(const text::FontStore& store, text::FontId font,
                                                       uint32_t glyph) {
  // Comes before the lookup because the key does not name the store: equal ids from another store
  // would hit the wrong outline.
  if (bound_store_ && *bound_store_ != store.identity()) {
    return RasterError::failure("glyph cache is bound to another font store");
  }
  if (auto it = outlines_.find({font, glyph}); it != outlines_.end()) return &it->second;
  if (glyph > 65535) {
    return RasterError::failure("glyph id " + std::to_string(glyph) + " exceeds the font outline range");
  }
  const text::FaceRecord* face = store.face(font);
  if (face == nullptr) return RasterError::failure(text::format_font_store_error(text::FontStoreError::unknown_font_id()));
  text::OutlinePen pen(face->metrics().x_scale);
  if (auto error = text::draw_glyph_outline(store, font, glyph, pen)) {
    return RasterError::failure(text::format_font_store_error(*error));
  }
  ++reads_;
  // A blank glyph is stored too, without a path, so that it is not read again on each use.
  CachedOutline entry{path_of(pen.commands()), float(face->metrics().units_per_em)};
  // The queue and the map change together or not at all.
  order_.push_back({font, glyph});
  try {
    outlines_.emplace(Key{font, glyph}, std::move(entry));
  } catch (...) {
    order_.pop_back();
    throw;
  }
  // Set only after an entry is stored, so a failed first read leaves the cache unbound.
  bound_store_ = store.identity();
  while (order_.size() > kGlyphCacheCapacity) {
    outlines_.erase(order_.front());
    order_.pop_front();
  }
  // The entry just stored is the newest: eviction never reaches it.
  return &outlines_.find({font, glyph})->second;
}

}  // namespace vmq::raster

/*
 * Keeps derived surfaces in a map for lookup, with a queue of keys in the order they were first
 * stored for eviction. Both must hold the same keys, and bytes_used_ must equal the sum of the
 * entries' bytes; store and evict_oldest maintain this together. A lookup does not change the
 * order, so frequent use does not protect an entry.
 */
#include "raster/scale/scaled_picture_cache.h"

#include <cstring>
#include <functional>

namespace vmq::raster {

namespace {

// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal itself, which float comparison
// would not.
uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

bool same_bits(const Transform& a, const Transform& b) {
  return bits(a.sx) == bits(b.sx) && bits(a.kx) == bits(b.kx) && bits(a.ky) == bits(b.ky) &&
         bits(a.sy) == bits(b.sy) && bits(a.tx) == bits(b.tx) && bits(a.ty) == bits(b.ty);
}

uint64_t surface_bytes(cairo_surface_t* surface) {
  return uint64_t(cairo_image_surface_get_stride(surface)) * uint64_t(cairo_image_surface_get_height(surface));
}

}  // namespace

bool ScaledPictureKey::operator==(const ScaledPictureKey& other) const {
  // Transforms compare bit for bit: the resampled pixels depend on exactly these numbers.
  return source == other.source && levels_x == other.levels_x && levels_y == other.levels_y &&
         on_grid == other.on_grid && same_bits(transform, other.transform) && grid == other.grid;
}

// Covers the same fields as operator==, with floats as bits in both, so equal keys hash alike. A
// field added to one belongs in the other.
size_t ScaledPictureCache::KeyHash::operator()(const ScaledPictureKey& k) const {
  uint64_t h = std::hash<const void*>{}(k.source);
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ULL + (h >> 29); };
  mix(k.levels_x);
  mix(k.levels_y);
  mix(k.on_grid);
  for (float v : {k.transform.sx, k.transform.kx, k.transform.ky, k.transform.sy, k.transform.tx, k.transform.ty}) {
    mix(bits(v));
  }
  mix(uint32_t(k.grid.x));
  mix(uint32_t(k.grid.y));
  mix(k.grid.width);
  mix(k.grid.height);
  return size_t(h);
}

SurfacePtr ScaledPictureCache::find(const ScaledPictureKey& key, const std::shared_ptr<const StoredPicture>& source) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  // A live weak reference to this very picture: the address was not reused.
  if (it->second.source.owner_before(source) || source.owner_before(it->second.source) ||
      it->second.source.expired()) {
    return nullptr;
  }
  // The caller gets its own reference, so the surface outlives an eviction; its pixels are shared
  // with the cache.
  return SurfacePtr(cairo_surface_reference(it->second.surface.get()));
}

// Needs a non-empty queue, which the loop in store checks first.
void ScaledPictureCache::evict_oldest() {
  auto oldest = entries_.find(order_.front());
  if (oldest != entries_.end()) {
    bytes_used_ -= oldest->second.bytes;
    entries_.erase(oldest);
  }
  order_.pop_front();
}

void ScaledPictureCache::store(const ScaledPictureKey& key, const std::shared_ptr<const StoredPicture>& source,
                               cairo_surface_t* surface) {
  const uint64_t b = surface_bytes(surface);
  // Refused before any eviction, so an oversized surface does not empty the cache for nothing.
  if (b > byte_cap_ || max_entries_ == 0) return;
  if (auto found = entries_.find(key); found != entries_.end()) {
    // A stale entry (its picture gone, the address reused): replaced below.
    if (!found->second.source.expired()) return;
    // The old bytes leave the total now and the entry's count drops to 0, so if the loop below
    // evicts this very entry, they are not subtracted twice.
    bytes_used_ -= found->second.bytes;
    found->second.bytes = 0;
    found->second.surface.reset();
  }
  while (!order_.empty() && (bytes_used_ + b > byte_cap_ || entries_.size() >= max_entries_)) evict_oldest();
  // A stale entry that survived the loop is reused and keeps its place in the queue; only a new
  // one is queued.
  auto [it, inserted] = entries_.try_emplace(key);
  if (inserted) {
    try {
      order_.push_back(key);
    } catch (...) {
      // An entry missing from the queue could not be evicted, so it is taken out again.
      entries_.erase(it);
      throw;
    }
  }
  // Held weakly: the cache does not keep the picture alive.
  it->second.source = source;
  it->second.surface.reset(cairo_surface_reference(surface));
  it->second.bytes = b;
  bytes_used_ += b;
}

}  // namespace vmq::raster

// ScaledPictureCache: what drawing derives from a stored picture (its
// power-of-two reductions and its resamplings onto a device grid), kept by
// the deck between raster passes. An entry is a pure function of its key
// and its source picture, so a warm cache gives the bytes of a cold one.
// An entry answers only while its source picture is alive: an address that
// a new picture reuses never finds the old one's pixels. At most 256
// entries and 268,435,456 bytes of pixels, oldest stored first out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

#include "raster/core/canvas.h"
#include "raster/core/geometry.h"
#include "raster/scale/separable_resampler.h"

namespace vmq::raster {

struct StoredPicture;

inline constexpr size_t kScaledCacheEntries = 256;
inline constexpr uint64_t kScaledCacheBytes = 268435456;

struct ScaledPictureKey {
  const StoredPicture* source = nullptr;
  uint32_t levels_x = 0, levels_y = 0;  // halvings along each axis
  bool on_grid = false;                 // resampled onto `grid` under `transform`
  Transform transform;                  // source pixels to device pixels
  PixelGrid grid;
  bool operator==(const ScaledPictureKey& other) const;
};

class ScaledPictureCache {
 public:
  explicit ScaledPictureCache(size_t max_entries = kScaledCacheEntries, uint64_t byte_cap = kScaledCacheBytes)
      : max_entries_(max_entries), byte_cap_(byte_cap) {}

  // A new reference to the surface kept for `key`, or null.
  SurfacePtr find(const ScaledPictureKey& key, const std::shared_ptr<const StoredPicture>& source);

  // Keeps a reference to `surface` unless it can never fit; evicts the
  // oldest entries to make room. Throws only std::bad_alloc, leaving the
  // cache as it was.
  void store(const ScaledPictureKey& key, const std::shared_ptr<const StoredPicture>& source,
             cairo_surface_t* surface);

  size_t size() const { return entries_.size(); }
  uint64_t bytes_used() const { return bytes_used_; }
  // Surfaces computed for the cache's passes (tests of reuse).
  uint64_t computed = 0;

 private:
  struct KeyHash {
    size_t operator()(const ScaledPictureKey& k) const;
  };
  struct Entry {
    std::weak_ptr<const StoredPicture> source;
    SurfacePtr surface;
    uint64_t bytes = 0;
  };
  void evict_oldest();

  size_t max_entries_;
  uint64_t byte_cap_;
  uint64_t bytes_used_ = 0;
  std::deque<ScaledPictureKey> order_;
  std::unordered_map<ScaledPictureKey, Entry, KeyHash> entries_;
};

}  // namespace vmq::raster

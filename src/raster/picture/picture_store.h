// PictureStore: decoded, recoloured pictures kept by the open deck across
// raster passes, keyed by (content hash, effects hash). A key match alone is
// no hit: the entry keeps its asset id, media bytes and effects, and only
// equal ones answer, so a hash collision decodes afresh instead of drawing
// another picture. At most 536,870,912 bytes of pixels, oldest stored first
// out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/records/primitive.h"
#include "opc/package/shared_bytes.h"
#include "raster/core/canvas.h"
#include "raster/scale/scaled_picture_cache.h"

namespace vmq::raster {

inline constexpr uint64_t kPictureStoreByteCap = 536870912;

// Pixels premultiplied (a Cairo ARGB32 surface), immutable once stored.
struct StoredPicture {
  SurfacePtr pixels;
  uint32_t width = 0, height = 0;
  float nominal_width = 0, nominal_height = 0;
  // What decoding it charged to a pass's budgets: charged again on every
  // use, so a render's output never depends on what the store holds.
  uint64_t charged_pixels = 0;
  uint64_t charged_bytes = 0;
};

struct PictureKey {
  uint64_t content = 0;
  uint64_t effects = 0;
  bool operator==(const PictureKey&) const = default;
};

struct PictureIdentity {
  std::string asset_id;
  opc::SharedBytes media;
  std::vector<display::PictureEffect> effects;
};

class PictureStore {
 public:
  explicit PictureStore(uint64_t byte_cap = kPictureStoreByteCap) : byte_cap_(byte_cap) {}

  // The picture stored under `key` for exactly this asset, media and effects.
  std::shared_ptr<const StoredPicture> find(const PictureKey& key, const std::string& asset_id,
                                            const opc::SharedBytes& media,
                                            const std::vector<display::PictureEffect>& effects) const;

  // Stores unless the picture can never fit or the key is held by another
  // picture (a collision); evicts the oldest entries to make room.
  bool store(const PictureKey& key, PictureIdentity identity, std::shared_ptr<const StoredPicture> picture);

  uint64_t bytes_used() const { return bytes_used_; }
  size_t size() const { return entries_.size(); }
  // Pictures decoded into this store's passes (tests of reuse).
  uint64_t decodes = 0;
  // Reductions and grid resamplings of the pictures drawn from this store.
  ScaledPictureCache scaled;

 private:
  struct KeyHash {
    size_t operator()(const PictureKey& k) const { return size_t(k.content ^ (k.effects * 0x9e3779b97f4a7c15ULL)); }
  };
  struct Entry {
    PictureIdentity identity;
    std::shared_ptr<const StoredPicture> picture;
    uint64_t bytes = 0;
  };
  uint64_t byte_cap_;
  uint64_t bytes_used_ = 0;
  std::deque<PictureKey> order_;
  std::unordered_map<PictureKey, Entry, KeyHash> entries_;
};

uint64_t picture_content_hash(const std::string& asset_id, const opc::SharedBytes& media);
uint64_t picture_effects_hash(const std::vector<display::PictureEffect>& effects);

}  // namespace vmq::raster

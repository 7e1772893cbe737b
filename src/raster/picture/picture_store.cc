/*
 * Keeps decoded pictures in a map under a pair of hashes, with a queue of keys in order of storing
 * that decides what is evicted. The two hash functions at the end supply the halves of the key,
 * and find confirms a match by comparing the full identity. A hit does not move its key in the
 * queue, so frequent use does not delay eviction.
 */
#include "raster/picture/picture_store.h"

#include <cstring>
#include <variant>

#include "raster/picture/siphash.h"

namespace vmq::raster {

namespace {

bool same_bytes(const opc::SharedBytes& a, const opc::SharedBytes& b) {
  if (a.size() != b.size()) return false;
  // Shared media usually needs no byte comparison when both sides point at one buffer.
  if (a.data() == b.data()) return true;
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

void write_f32(SipHasher13& h, float v) {
  // The bit pattern is hashed, low byte first, so the result does not depend on the host's byte
  // order; 0.0 and -0.0 hash apart.
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  h.write(bytes, 4);
}

void write_color(SipHasher13& h, const std::string& text) {
  h.write(text.data(), text.size());
  // The end mark is a byte UTF-8 never contains; it keeps "ab", "c" apart from "a", "bc".
  h.write_u8(0xff);
}

}  // namespace

std::shared_ptr<const StoredPicture> PictureStore::find(const PictureKey& key, const std::string& asset_id,
                                                        const opc::SharedBytes& media,
                                                        const std::vector<display::PictureEffect>& effects) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  const auto& id = it->second.identity;
  if (id.asset_id != asset_id || !same_bytes(id.media, media) || id.effects != effects) return nullptr;
  return it->second.picture;
}

bool PictureStore::store(const PictureKey& key, PictureIdentity identity, std::shared_ptr<const StoredPicture> picture) {
  if (entries_.count(key) != 0) return false;
  // Widened before multiplying, so the product is formed in 64 bits: 1920 × 1080 takes 8,294,400
  // bytes.
  const uint64_t b = uint64_t(picture->width) * picture->height * 4;
  while (bytes_used_ + b > byte_cap_) {
    if (order_.empty()) return false;
    auto oldest = entries_.find(order_.front());
    if (oldest != entries_.end()) {
      // Only the store's share goes: a caller still holding the shared pointer keeps the picture
      // alive.
      bytes_used_ -= oldest->second.bytes;
      entries_.erase(oldest);
    }
    order_.pop_front();
  }
  // The map, the queue and the byte count change together or not at all.
  auto it = entries_.emplace(key, Entry{std::move(identity), std::move(picture), b}).first;
  try {
    // An entry without a queued key could never be evicted, so a failed push takes the entry out
    // again.
    order_.push_back(key);
  } catch (...) {
    entries_.erase(it);
    throw;
  }
  bytes_used_ += b;
  return true;
}

uint64_t picture_content_hash(const std::string& asset_id, const opc::SharedBytes& media) {
  SipHasher13 h;
  h.write(asset_id.data(), asset_id.size());
  h.write_u8(0xff);
  h.write_u64_le(media.size());
  h.write(media.data(), media.size());
  return h.finish();
}

uint64_t picture_effects_hash(const std::vector<display::PictureEffect>& effects) {
  SipHasher13 h;
  for (const auto& effect : effects) {
    // The kind goes first, so effects of different kinds with the same number, such as a threshold
    // and an amount of 0.5, feed different bytes.
    h.write_u64_le(effect.index());
    std::visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, display::BiLevelPictureEffect>) {
            write_f32(h, e.threshold);
          } else if constexpr (std::is_same_v<T, display::AlphaPictureEffect>) {
            write_f32(h, e.amount);
          } else if constexpr (std::is_same_v<T, display::LuminancePictureEffect>) {
            write_f32(h, e.brightness);
            write_f32(h, e.contrast);
          } else if constexpr (std::is_same_v<T, display::DuotonePictureEffect>) {
            write_color(h, e.shadow);
            write_color(h, e.highlight);
          } else if constexpr (std::is_same_v<T, display::ColorChangePictureEffect>) {
            write_color(h, e.from);
            write_color(h, e.to);
            h.write_u8(e.useAlpha ? 1 : 0);
          }
        },
        static_cast<const display::PictureEffect::variant&>(effect));
  }
  return h.finish();
}

}  // namespace vmq::raster

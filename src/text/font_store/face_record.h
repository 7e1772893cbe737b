// FaceRecord: one registered face: the font file (owned), the shaping face
// built from it, its metrics and its glyph cache.
#pragma once

#include <hb.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "text/font_store/face_metrics.h"
#include "text/support/borrow_flag.h"

namespace vmq::text {

struct GlyphInfo {
  std::optional<float> advance;   // font units at the default variation location
  std::optional<uint16_t> glyph;  // absent for no glyph or glyph 0

  bool operator==(const GlyphInfo&) const = default;
};

inline constexpr size_t kGlyphCacheEntries = 8192;

class FaceRecord {
 public:
  // Builds the shaping face over `data`, which the record then owns.
  FaceRecord(std::vector<uint8_t> data, FaceMetrics metrics);
  ~FaceRecord();
  FaceRecord(const FaceRecord&) = delete;
  FaceRecord& operator=(const FaceRecord&) = delete;

  const std::vector<uint8_t>& data() const { return data_; }
  const FaceMetrics& metrics() const { return metrics_; }
  // The face the shaper works with, or null when the shaper found nothing
  // to shape with in the bytes (no glyphs at all).
  hb_font_t* shaping_font() const { return glyph_count_ > 0 ? font_ : nullptr; }
  unsigned glyph_count() const { return glyph_count_; }
  // The same face for reading outlines and metrics.
  hb_font_t* outline_font() const { return font_; }

  // Glyph and advance of one character, through the glyph cache.
  GlyphInfo glyph_index(uint32_t code_point) const;
  size_t glyph_cache_size() const { return glyph_cache_.size(); }

 private:
  GlyphInfo look_up(uint32_t code_point) const;

  std::vector<uint8_t> data_;
  FaceMetrics metrics_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;  // unscaled: positions in font units
  unsigned glyph_count_ = 0;
  mutable std::unordered_map<uint32_t, GlyphInfo> glyph_cache_;
  mutable BorrowFlag glyph_cache_borrow_;
};

}  // namespace vmq::text

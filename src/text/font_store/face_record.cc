#include "text/font_store/face_record.h"

namespace vmq::text {

FaceRecord::FaceRecord(std::vector<uint8_t> data, FaceMetrics metrics)
    : data_(std::move(data)), metrics_(metrics) {
  blob_ = hb_blob_create(reinterpret_cast<const char*>(data_.data()), static_cast<unsigned>(data_.size()),
                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  face_ = hb_face_create(blob_, 0);
  font_ = hb_font_create(face_);
  // One position unit per font unit, whatever unitsPerEm the face states.
  const auto upem = static_cast<int>(hb_face_get_upem(face_));
  hb_font_set_scale(font_, upem, upem);
  glyph_count_ = hb_face_get_glyph_count(face_);
}

FaceRecord::~FaceRecord() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
  hb_blob_destroy(blob_);
}

GlyphInfo FaceRecord::look_up(uint32_t code_point) const {
  // The shaper's character map lookup already tries U+F000 + c for a
  // character up to U+00FF when the selected map is a symbol map, so no
  // second retry is made here.
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font_, code_point, &glyph) || glyph == 0 || glyph > 0xFFFF) return {};
  GlyphInfo info;
  info.glyph = static_cast<uint16_t>(glyph);
  info.advance = static_cast<float>(hb_font_get_glyph_h_advance(font_, glyph));
  return info;
}

GlyphInfo FaceRecord::glyph_index(uint32_t code_point) const {
  {
    BorrowFlag::Shared borrow(glyph_cache_borrow_);
    auto hit = glyph_cache_.find(code_point);
    if (hit != glyph_cache_.end()) return hit->second;
  }
  const GlyphInfo info = look_up(code_point);
  BorrowFlag::Exclusive borrow(glyph_cache_borrow_);
  if (glyph_cache_.size() >= kGlyphCacheEntries) glyph_cache_.clear();
  glyph_cache_.emplace(code_point, info);
  return info;
}

}  // namespace vmq::text

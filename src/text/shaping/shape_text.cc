#include "text/shaping/shape_text.h"

#include <hb.h>

#include <bit>
#include <optional>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/shaping/shape_cache.h"

namespace vmq::text {

namespace {

constexpr ShapeFeature kNoLigatures[] = {ShapeFeature::off("liga"), ShapeFeature::off("clig")};

// An hb_buffer_t that is released on every path.
class ShapingBuffer {
 public:
  ShapingBuffer() : buffer_(hb_buffer_create()) {}
  ~ShapingBuffer() { hb_buffer_destroy(buffer_); }
  ShapingBuffer(const ShapingBuffer&) = delete;
  ShapingBuffer& operator=(const ShapingBuffer&) = delete;
  hb_buffer_t* get() const { return buffer_; }

 private:
  hb_buffer_t* buffer_;
};

std::vector<ShapedGlyph> shape_with(const FaceRecord& face, std::string_view text, float size,
                                    std::span<const ShapeFeature> features) {
  ShapingBuffer buffer;
  // Each character's cluster is its byte offset in the text.
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer.get());
  std::vector<hb_feature_t> settings;
  settings.reserve(features.size());
  for (const ShapeFeature& f : features) {
    settings.push_back({HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, HB_FEATURE_GLOBAL_START,
                        HB_FEATURE_GLOBAL_END});
  }
  hb_shape(face.shaping_font(), buffer.get(), settings.data(), static_cast<unsigned>(settings.size()));

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  const float s = size / static_cast<float>(face.metrics().units_per_em);
  const float xs = face.metrics().x_scale * s;
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs.push_back({infos[i].codepoint, infos[i].cluster, static_cast<float>(positions[i].x_advance) * xs,
                      static_cast<float>(positions[i].x_offset) * xs, static_cast<float>(positions[i].y_offset) * s});
  }
  return glyphs;
}

}  // namespace

std::span<const ShapeFeature> no_ligature_features() { return kNoLigatures; }

FontResult<std::vector<ShapedGlyph>> shape_text(const FontStore& store, FontId font, std::string_view text,
                                                float size, std::span<const ShapeFeature> features) {
  std::optional<ShapeKey> key;
  if (text.size() <= kMaxCachedTextBytes) {
    key = ShapeKey{font, std::bit_cast<uint32_t>(size), std::string(text),
                   std::vector<ShapeFeature>(features.begin(), features.end())};
    if (auto hit = store.shape_cache().lookup(*key)) return std::move(*hit);
  }
  const FaceRecord* face = store.face(font);
  if (face == nullptr) return FontStoreError::unknown_font_id();
  if (face->shaping_font() == nullptr) {
    return FontStoreError::font_parse("the shaping library found no glyphs in the font bytes");
  }
  std::vector<ShapedGlyph> glyphs = shape_with(*face, text, size, features);
  if (key) store.shape_cache().store(std::move(*key), glyphs);
  return glyphs;
}

}  // namespace vmq::text

/*
 * Turns one text into positioned glyphs with HarfBuzz, asking the shaping cache first. On a miss,
 * shape_with runs the shaper in a buffer borrowed from the store and scales the positions to
 * `size`; the result then moves into the cache, or into the caller's scratch if the cache does not
 * take it. shape_text wraps this for callers that need glyphs of their own.
 */
#include "text/shaping/shape_text.h"

#include <hb.h>

#include <bit>
#include <iterator>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/shaping/shape_cache.h"
#include "text/shaping/shaping_buffer.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// Lives at namespace scope, so the span no_ligature_features hands out never dangles.
constexpr ShapeFeature kNoLigatures[] = {ShapeFeature::off("liga"), ShapeFeature::off("clig")};

std::vector<ShapedGlyph> shape_with(const FontStore& store, const FaceRecord& face, std::string_view text, float size,
                                    std::span<const ShapeFeature> features) {
  // Held until return: the info and position arrays read below belong to this buffer, so the
  // glyphs are copied out before it is released.
  ShapingBuffer::Use buffer(store.shaping_buffer(), text.size());
  // Each character's cluster is its byte offset in the text. ASCII needs no
  // decoding: read as Latin-1 it gives the same characters and clusters.
  if (is_ascii(text)) {
    hb_buffer_add_latin1(buffer.get(), reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), 0,
                         static_cast<int>(text.size()));
  } else {
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  }
  // Derives direction and script from the characters, so it has to follow the add calls and
  // precede hb_shape.
  hb_buffer_guess_segment_properties(buffer.get());
  // Most shapings set no feature or a couple: those need no heap.
  hb_feature_t few[4];
  std::vector<hb_feature_t> many;
  hb_feature_t* settings = few;
  // Four settings fit on the stack; a fifth moves them all to `many`, which must outlive the
  // hb_shape call.
  if (features.size() > std::size(few)) {
    many.resize(features.size());
    settings = many.data();
  }
  for (size_t i = 0; i < features.size(); ++i) {
    const ShapeFeature& f = features[i];
    settings[i] = {HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, HB_FEATURE_GLOBAL_START,
                   HB_FEATURE_GLOBAL_END};
  }
  hb_shape(face.shaping_font(), buffer.get(), settings, static_cast<unsigned>(features.size()));

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  // With 1000 units per em and size 20, s is 0.02, so an advance of 500 becomes 10, or 9 under an
  // x_scale of 0.9. Vertical offsets take s alone.
  const float s = size / static_cast<float>(face.metrics().units_per_em);
  const float xs = face.metrics().x_scale * s;
  // Sized first, so the loop is plain stores.
  std::vector<ShapedGlyph> glyphs(count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, `codepoint` holds a glyph index, no longer a character.
    glyphs[i] = {infos[i].codepoint, infos[i].cluster, static_cast<float>(positions[i].x_advance) * xs,
                 static_cast<float>(positions[i].x_offset) * xs, static_cast<float>(positions[i].y_offset) * s};
  }
  return glyphs;
}

}  // namespace

std::span<const ShapeFeature> no_ligature_features() { return kNoLigatures; }

FontResult<std::span<const ShapedGlyph>> shape_text_view(const FontStore& store, FontId font, std::string_view text,
                                                         float size, std::span<const ShapeFeature> features,
                                                         std::vector<ShapedGlyph>& scratch) {
  const bool cached = text.size() <= kMaxCachedTextBytes;
  // Sizes compare by bit pattern, so 0.0f and -0.0f are different keys. The key borrows text and
  // features.
  const ShapeKeyView key{font, std::bit_cast<uint32_t>(size), text, features};
  if (cached) {
    // A hit returns without looking the face up, so entries rely on a font id meaning the same
    // face while they are kept.
    if (const std::vector<ShapedGlyph>* hit = store.shape_cache().find(key)) return std::span<const ShapedGlyph>(*hit);
  }
  const FaceRecord* face = store.face(font);
  if (face == nullptr) return FontStoreError::unknown_font_id();
  if (face->shaping_font() == nullptr) {
    return FontStoreError::font_parse("the shaping library found no glyphs in the font bytes");
  }
  std::vector<ShapedGlyph> glyphs = shape_with(store, *face, text, size, features);
  if (cached) {
    // Meets keep_missed's precondition: the find above missed. On null, `glyphs` is untouched and
    // can still move to scratch.
    if (const std::vector<ShapedGlyph>* kept = store.shape_cache().keep_missed(key, glyphs)) {
      return std::span<const ShapedGlyph>(*kept);
    }
  }
  scratch = std::move(glyphs);
  return std::span<const ShapedGlyph>(scratch);
}

FontResult<std::vector<ShapedGlyph>> shape_text(const FontStore& store, FontId font, std::string_view text,
                                                float size, std::span<const ShapeFeature> features) {
  std::vector<ShapedGlyph> scratch;
  auto view = shape_text_view(store, font, text, size, features, scratch);
  if (!view) return view.error();
  // Matching data and size mean the view lies on scratch, or that both are empty; otherwise the
  // glyphs are the cache's and are copied.
  if (view->data() == scratch.data() && view->size() == scratch.size()) return scratch;
  return std::vector<ShapedGlyph>(view->begin(), view->end());
}

}  // namespace vmq::text

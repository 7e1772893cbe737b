// shape_text: one piece of text in one registered face at one size, shaped
// into positioned glyphs (visual order, clusters as byte offsets into the
// text), through the store's shaping cache. Layout and painting both use it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "text/font_store/font_id.h"
#include "text/font_store/font_result.h"
#include "text/shaping/shaped_glyph.h"

namespace vmq::text {

class FontStore;

// `size` is in pixels (any unit: positions come back in it). Fails with
// UnknownFontId, or FontParse when the shaper found nothing to shape with
// in the face's bytes.
FontResult<std::vector<ShapedGlyph>> shape_text(const FontStore& store, FontId font, std::string_view text,
                                                float size, std::span<const ShapeFeature> features);

// The same glyphs without a copy: a view into the shaping cache, or into
// `scratch` when the cache does not keep the text. It holds until the store
// shapes again or `scratch` changes.
FontResult<std::span<const ShapedGlyph>> shape_text_view(const FontStore& store, FontId font, std::string_view text,
                                                         float size, std::span<const ShapeFeature> features,
                                                         std::vector<ShapedGlyph>& scratch);

// The two settings that keep clusters one character wide: "liga" and "clig" off.
std::span<const ShapeFeature> no_ligature_features();

}  // namespace vmq::text

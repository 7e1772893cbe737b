// Builders of hand-made display lists and a pass runner for the raster tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/records/display_list.h"
#include "raster/pass/rasterize_slide.h"
#include "raster/picture/picture_store.h"
#include "raster/text/glyph_cache.h"
#include "text/font_store/font_store.h"

namespace vmq::raster::testing {

display::Path unit_rect_path();

display::Primitive shape(float x, float y, float w, float h, std::optional<std::string> fill);

// A canvas, the resources and caches of one deck, for driving painters.
struct Deck {
  text::FontStore fonts;
  RenderMedia media;
  GlyphCache glyphs;
  PictureStore pictures;
  RasterResources resources() const {
    RasterResources r;
    r.font_store = &fonts;
    r.media = &media;
    if (fonts.face_count() > 0) r.fallback_font = 0;
    return r;
  }
};

struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Inflates and unfilters our own PNG output.
Decoded decode_png(const std::vector<uint8_t>& png);

// Runs a pass; fails the test on an error.
Decoded render(Deck& deck, const display::DisplayList& list, float scale = 1,
               RasterBackground background = {});

// A PNG of straight RGBA pixels, by our own encoder.
std::vector<uint8_t> png_of(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);

}  // namespace vmq::raster::testing

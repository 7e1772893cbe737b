/*
 * Builds simple shapes, draws display lists and turns the PNG back into RGBA bytes so that tests
 * can look at single pixels. render joins the steps: it takes resources from the deck, runs
 * rasterize_slide and passes the PNG to decode_png. Failures on the way are recorded as test
 * failures.
 */
#include "raster/test/raster_test_support.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "raster/png/png_encoder.h"

namespace vmq::raster::testing {

// Corners are fractions of the box, so one path serves a shape of any size.
display::Path unit_rect_path() {
  using drawingml::PathClose;
  using drawingml::PathLine;
  using drawingml::PathMove;
  return {{PathMove{0, 0}}, {PathLine{1, 0}}, {PathLine{1, 1}}, {PathLine{0, 1}}, {PathClose{}}};
}

display::Primitive shape(float x, float y, float w, float h, std::optional<std::string> fill) {
  display::Primitive p;
  p.x = x;
  p.y = y;
  p.w = w;
  p.h = h;
  display::ShapeContent content;
  content.path = unit_rect_path();
  // Without a fill the shape can still carry a stroke. The colour text is not checked here, so
  // tests can pass in bad ones.
  if (fill) content.fill = display::Paint{display::SolidPaint{*fill}};
  p.content = std::move(content);
  return p;
}

// Reads only 8-bit RGBA without interlacing, as the encoder writes it, and does not check CRCs.
Decoded decode_png(const std::vector<uint8_t>& png) {
  Decoded out;
  // 33 bytes are the 8-byte signature plus a whole IHDR chunk (12 + 13); anything shorter gives an
  // empty image.
  if (png.size() < 33) return out;
  auto be32 = [&](size_t at) {
    return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) | png[at + 3];
  };
  out.width = be32(16);
  out.height = be32(20);
  std::vector<uint8_t> idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t len = be32(at);
    // IDAT chunks are pieces of one zlib stream, so they are joined before inflating.
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &png[at + 8], &png[at + 8 + len]);
    at += 12 + len;
  }
  const size_t row = size_t(out.width) * 4;
  // Each row has a leading filter byte: 20 x 10 pixels need 81 * 10 = 810 bytes.
  std::vector<uint8_t> raw((row + 1) * out.height);
  uLongf size = raw.size();
  EXPECT_EQ(Z_OK, uncompress(raw.data(), &size, idat.data(), idat.size()));
  out.rgba.resize(row * out.height);
  std::vector<uint8_t> prev(row, 0);
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint8_t* in = &raw[y * (row + 1)];
    uint8_t* cur = &out.rgba[y * row];
    for (size_t i = 0; i < row; ++i) {
      int a = i >= 4 ? cur[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0, pred = 0;
      switch (in[0]) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
      }
      cur[i] = uint8_t(in[1 + i] + pred);
    }
    std::memcpy(prev.data(), cur, row);
  }
  return out;
}

Decoded render(Deck& deck, const display::DisplayList& list, float scale, RasterBackground background) {
  RasterResources resources = deck.resources();
  auto out = rasterize_slide(list, background, scale, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // The error is read only when there is one.
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().text);
  if (!out.ok()) return {};
  return decode_png(out->png);
}

// The encoder treats these bytes as premultiplied, so translucent colours must already be
// multiplied by alpha.
std::vector<uint8_t> png_of(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  auto png = encode_png({rgba.data(), size_t(width) * 4, width, height, PixelLayout::Rgba});
  EXPECT_TRUE(png.ok());
  return png.ok() ? *png : std::vector<uint8_t>{};
}

}  // namespace vmq::raster::testing

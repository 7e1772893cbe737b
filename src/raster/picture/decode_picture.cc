/*
 * Turns media bytes into a Cairo surface of premultiplied pixels while keeping the pass within its
 * pixel and byte budgets. The content picks the route: SVG text is loaded and rasterized,
 * metafiles end in a null picture, and other bytes go through format sniffing, header and
 * decoding. Both drawing routes test the limits, charge the context, do the costly work and then
 * share make_stored_picture. Refusals are null pictures, not errors.
 */
#include "raster/picture/decode_picture.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "raster/core/color.h"
#include "raster/picture/bitmap_decoders.h"
#include "raster/picture/paint_picture.h"
#include "raster/picture/sniff_svg.h"
#include "render/pictures/picture_effects.h"
#include "svg/picture.h"

namespace vmq::raster {

namespace {

// The caller must have checked that four bytes exist at `at`. Each byte is widened before its
// shift, so the top one cannot run into a sign bit.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

bool is_metafile(std::span<const uint8_t> b) {
  // EMF: header record (type 1) with " EMF" at offset 40.
  if (b.size() >= 44 && le32(b, 0) == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0) return true;
  // WMF: the placeable header's key, or a standard header (type 1 or 2, 9 words).
  if (b.size() >= 4 && le32(b, 0) == 0x9AC6CDD7u) return true;
  // After the type and header size comes the version word, 0x0100 or 0x0300 in little-endian
  // order; testing it too makes a chance match less likely.
  if (b.size() >= 18 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0 &&
      (b[4] == 0 && (b[5] == 1 || b[5] == 3))) {
    return true;
  }
  return false;
}

// An SVG document through the SVG chain: loaded within the pixels the pass
// can still afford, charged by its cost (pixels, and 8 bytes a pixel), drawn
// at its raster size. Any refusal skips the picture.
std::shared_ptr<const StoredPicture> decode_svg_picture(PaintContext& ctx, std::span<const uint8_t> bytes,
                                                        const std::vector<display::PictureEffect>& effects) {
  // A budget already used up leaves 0 instead of wrapping round to a huge unsigned value.
  auto left = [](uint64_t limit, uint64_t used) { return used >= limit ? 0 : limit - used; };
  // The byte budget is turned into pixels at 8 bytes each: 4000 bytes left allow 500 pixels.
  const uint64_t allowance = std::min({left(kPassPicturePixels, ctx.picture_pixels_used),
                                       left(kPassPictureBytes, ctx.picture_bytes_used) / 8, kPicturePixels});
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  svg::SvgPicture loaded = svg::load_svg_picture(text, allowance);
  if (!svg::passed(loaded.code)) return nullptr;
  const uint64_t c = loaded.cost;
  if (c > kPicturePixels || ctx.picture_pixels_used + c > kPassPicturePixels ||
      ctx.picture_bytes_used + 8 * c > kPassPictureBytes) {
    return nullptr;
  }
  ctx.picture_pixels_used += c;
  ctx.picture_bytes_used += 8 * c;
  svg::SvgRaster raster = svg::rasterize_svg(loaded.tree, loaded.raster_width, loaded.raster_height);
  if (!svg::passed(raster.code)) return nullptr;
  auto picture = make_stored_picture(raster.rgba, raster.width, raster.height, effects);
  if (!picture) return nullptr;
  // make_stored_picture set the nominal size to the raster size; the document's own size replaces
  // it, since the two can differ.
  picture->nominal_width = float(loaded.tree.width);
  picture->nominal_height = float(loaded.tree.height);
  picture->charged_pixels = c;
  picture->charged_bytes = 8 * c;
  return picture;
}

// Vector pictures are drawn by their own components; a kind not wired in
// here is skipped like any picture that cannot be drawn.
RasterResult<std::shared_ptr<const StoredPicture>> decode_vector_picture(PaintContext& ctx, PictureKind kind,
                                                                         std::span<const uint8_t> bytes,
                                                                         const std::vector<display::PictureEffect>& effects) {
  if (kind == PictureKind::Svg) return decode_svg_picture(ctx, bytes, effects);
  return std::shared_ptr<const StoredPicture>{};
}

RasterResult<std::shared_ptr<const StoredPicture>> decode_bitmap_picture(
    PaintContext& ctx, std::span<const uint8_t> bytes, const std::vector<display::PictureEffect>& effects) {
  using Picture = std::shared_ptr<const StoredPicture>;
  auto format = sniff_bitmap_format(bytes);
  if (!format) return Picture{};
  auto header = read_bitmap_header(*format, bytes);
  if (!header) return Picture{};
  const uint64_t n = uint64_t(header->width) * header->height;
  const uint64_t extra = 4 * n;
  // The cost is the decoder's buffer plus the RGBA copy: 1000 × 500 pixels with 2000000 native
  // bytes give 4000000. The sum saturates, so an oversized header cannot wrap to a small cost.
  const uint64_t d = header->native_bytes > UINT64_MAX - extra ? UINT64_MAX : header->native_bytes + extra;
  // The 2^62 test catches pixel counts for which 4 * n above has wrapped. It comes first, so such
  // a picture is refused whatever d holds.
  if (n >= (uint64_t(1) << 62) || n > kPicturePixels || d > kBitmapBytes ||
      ctx.picture_pixels_used + n > kPassPicturePixels || ctx.picture_bytes_used + d > kPassPictureBytes) {
    return Picture{};
  }
  ctx.picture_pixels_used += n;
  ctx.picture_bytes_used += d;
  auto decoded = decode_bitmap(*format, bytes);
  if (!decoded || decoded->width == 0 || decoded->height == 0) return Picture{};
  auto picture = make_stored_picture(decoded->rgba, decoded->width, decoded->height, effects);
  if (!picture) return Picture{};
  picture->charged_pixels = n;
  picture->charged_bytes = d;
  return Picture(std::move(picture));
}

}  // namespace

PictureKind classify_picture(std::span<const uint8_t> bytes) {
  // Bitmap means only that both vector tests failed, so the later sniffing can still find no known
  // format.
  if (sniff_svg(bytes)) return PictureKind::Svg;
  if (is_metafile(bytes)) return PictureKind::Metafile;
  return PictureKind::Bitmap;
}

std::shared_ptr<StoredPicture> make_stored_picture(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                                                   const std::vector<display::PictureEffect>& effects) {
  // Cairo image surfaces hold at most 32767 pixels a side. Checking first also saves running the
  // effects on a picture that would be refused.
  if (width > 32767 || height > 32767) return nullptr;
  // Effects rewrite the caller's buffer in place, and must run before the premultiplication below
  // because they work on straight colours.
  if (!effects.empty()) render::apply_picture_effects(rgba, effects);
  SurfacePtr surface = make_surface(CAIRO_FORMAT_ARGB32, int(width), int(height));
  if (!surface) return nullptr;
  uint8_t* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (uint32_t y = 0; y < height; ++y) {
    // Source rows are packed at width * 4 bytes while Cairo's rows follow its stride, so each side
    // needs its own row start.
    const uint8_t* in = rgba.data() + size_t(y) * width * 4;
    uint32_t* out = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (uint32_t x = 0; x < width; ++x) {
      out[x] = premultiplied_word(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  auto picture = std::make_shared<StoredPicture>();
  picture->pixels = std::move(surface);
  picture->width = width;
  picture->height = height;
  picture->nominal_width = float(width);
  picture->nominal_height = float(height);
  return picture;
}

RasterResult<std::shared_ptr<const StoredPicture>> decode_picture(PaintContext& ctx, std::span<const uint8_t> bytes,
                                                                  const std::vector<display::PictureEffect>& effects) {
  PictureKind kind = classify_picture(bytes);
  if (kind != PictureKind::Bitmap) return decode_vector_picture(ctx, kind, bytes, effects);
  return decode_bitmap_picture(ctx, bytes, effects);
}

}  // namespace vmq::raster

/*
 * Sizes and decodes in-memory PNGs with libspng, each call taking a fresh context from open_png so
 * that the checksum rule and chunk limits are set before parsing starts.
 */
#include "raster/picture/decoders/png_decoder.h"

#include <spng.h>

#include <memory>
#include <new>

namespace vmq::raster {

namespace {

struct SpngDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using SpngPtr = std::unique_ptr<spng_ctx, SpngDeleter>;

SpngPtr open_png(std::span<const uint8_t> bytes) {
  SpngPtr ctx(spng_ctx_new(0));
  if (!ctx) return nullptr;
  // A bad checksum fails the picture in critical and ancillary chunks alike, instead of being
  // passed over.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_chunk_limits(ctx.get(), kDecoderAllocationLimit, kDecoderAllocationLimit);
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return nullptr;
  return ctx;
}

}  // namespace

std::optional<BitmapHeader> png_header(std::span<const uint8_t> bytes) {
  SpngPtr ctx = open_png(bytes);
  if (!ctx) return std::nullopt;
  spng_ihdr ihdr;
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
  size_t native = 0;
  // An 8-bit RGB picture of 100 × 50 gives 15,000 bytes here, not the 20,000 its RGBA form takes.
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &native) != 0) return std::nullopt;
  return BitmapHeader{ihdr.width, ihdr.height, native};
}

std::optional<DecodedBitmap> png_decode(std::span<const uint8_t> bytes) {
  SpngPtr ctx = open_png(bytes);
  if (!ctx) return std::nullopt;
  spng_ihdr ihdr;
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
  size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return std::nullopt;
  if (size != size_t(ihdr.width) * ihdr.height * 4) return std::nullopt;
  DecodedBitmap out;
  out.width = ihdr.width;
  out.height = ihdr.height;
  out.rgba.resize(size);
  // The tRNS flag turns a transparency chunk into alpha; without it such pixels would come out
  // opaque.
  if (spng_decode_image(ctx.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) return std::nullopt;
  return out;
}

}  // namespace vmq::raster

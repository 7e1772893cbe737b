/*
 * Sizes and decodes in-memory WebP pictures, taking the canvas size from the demuxer and the first
 * composed frame from the animation decoder, two handles that each need an explicit delete call.
 */
#include "raster/picture/decoders/webp_decoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

namespace vmq::raster {

std::optional<BitmapHeader> webp_header(std::span<const uint8_t> bytes) {
  WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (demux == nullptr) return std::nullopt;
  const uint32_t w = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH), h = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  WebPDemuxDelete(demux);
  if (w == 0 || h == 0) return std::nullopt;
  return BitmapHeader{w, h, uint64_t(w) * h * 4};
}

// The first frame on the full canvas (still pictures are a one-frame case).
std::optional<DecodedBitmap> webp_decode(std::span<const uint8_t> bytes) {
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::nullopt;
  // Straight alpha in R, G, B, A byte order, not the premultiplied MODE_rgbA.
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) return std::nullopt;
  WebPAnimInfo info;
  uint8_t* frame = nullptr;
  int timestamp = 0;
  std::optional<DecodedBitmap> out;
  // A failure at one of these steps leaves `out` empty and still falls through to the delete.
  if (WebPAnimDecoderGetInfo(decoder, &info) && info.canvas_width > 0 && info.canvas_height > 0 &&
      WebPAnimDecoderGetNext(decoder, &frame, &timestamp) && frame != nullptr) {
    DecodedBitmap bitmap;
    bitmap.width = info.canvas_width;
    bitmap.height = info.canvas_height;
    // The frame buffer belongs to the decoder, so its pixels must be copied before the delete
    // below.
    bitmap.rgba.assign(frame, frame + size_t(bitmap.width) * bitmap.height * 4);
    out = std::move(bitmap);
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

}  // namespace vmq::raster

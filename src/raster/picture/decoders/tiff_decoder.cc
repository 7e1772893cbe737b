/*
 * Reads an in-memory TIFF through libtiff, whose file access is routed to callbacks over a
 * MemoryFile. The header path reads the tags alone and works out the stored size in bytes. The
 * decode path has libtiff convert the image to packed RGBA words, undoes premultiplied alpha, and
 * at the end turns the result by the orientation tag it saved beforehand. Library messages are
 * silenced, so a failure shows only as an empty result.
 */
#include "raster/picture/decoders/tiff_decoder.h"

#include <tiffio.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#include <algorithm>
#include <cstdarg>

#include "raster/picture/bitmap_decoders.h"

namespace vmq::raster {

namespace {

struct MemoryFile {
  std::span<const uint8_t> bytes;
  uint64_t at = 0;
};

tmsize_t read_proc(thandle_t h, void* out, tmsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (size <= 0 || f->at >= f->bytes.size()) return 0;
  uint64_t n = std::min<uint64_t>(uint64_t(size), f->bytes.size() - f->at);
  std::memcpy(out, f->bytes.data() + f->at, n);
  f->at += n;
  return tmsize_t(n);
}
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return 0; }
// Seeking past the end is allowed, and a later read there returns 0; a sum that would wrap 64 bits
// is refused with -1.
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  uint64_t base = whence == SEEK_CUR ? f->at : (whence == SEEK_END ? f->bytes.size() : 0);
  if (offset > std::numeric_limits<uint64_t>::max() - base) return toff_t(-1);
  f->at = base + offset;
  return f->at;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 refuses memory mapping, which leaves libtiff to fetch data through read_proc.
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}
// A nonzero result tells libtiff the message is handled, which keeps the global handlers from
// printing it.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr open_tiff(MemoryFile& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kDecoderAllocationLimit));
  TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
  TIFF* tiff = TIFFClientOpenExt("picture", "rm", &file, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                 map_proc, unmap_proc, options);
  TIFFOpenOptionsFree(options);
  return TiffPtr(tiff);
}

}  // namespace

std::optional<BitmapHeader> tiff_header(std::span<const uint8_t> bytes) {
  MemoryFile file{bytes};
  TiffPtr tiff = open_tiff(file);
  if (!tiff) return std::nullopt;
  uint32_t w = 0, h = 0;
  uint16_t spp = 1, bps = 8;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h)) {
    return std::nullopt;
  }
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bps);
  const uint64_t bits = uint64_t(w) * h * spp * bps;
  // Bits are rounded up once for the whole image: 10 × 3 pixels of one 1-bit sample are 30 bits,
  // so 4 bytes.
  return BitmapHeader{w, h, (bits + 7) / 8};
}

// Read as stored (top-left first), then turned by our own orientation code
// for every orientation, 5 to 8 included.
std::optional<DecodedBitmap> tiff_decode(std::span<const uint8_t> bytes) {
  MemoryFile file{bytes};
  TiffPtr tiff = open_tiff(file);
  if (!tiff) return std::nullopt;
  uint32_t w = 0, h = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h)) {
    return std::nullopt;
  }
  if (w == 0 || h == 0) return std::nullopt;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
  // With the tag overwritten in memory, stored and requested orientation agree and libtiff flips
  // nothing; otherwise its flip and apply_orientation's turn would both act on the picture.
  TIFFSetField(tiff.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  std::vector<uint32_t> raster(size_t(w) * h);
  if (!TIFFReadRGBAImageOriented(tiff.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) return std::nullopt;
  DecodedBitmap out;
  out.width = w;
  out.height = h;
  out.rgba.resize(raster.size() * 4);
  for (size_t i = 0; i < raster.size(); ++i) {
    // libtiff hands back premultiplied-or-not RGBA packed as ABGR words.
    const uint32_t v = raster[i];
    uint8_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v), a = TIFFGetA(v);
    if (a != 0 && a != 255) {  // associated alpha comes premultiplied: straighten
      // With r 64 and a 128 this gives (16320 + 64) / 128 = 128. A colour above its alpha would
      // pass 255, as 200 with alpha 100 gives 510, hence the cap.
      r = uint8_t(std::min(255u, (r * 255u + a / 2) / a));
      g = uint8_t(std::min(255u, (g * 255u + a / 2) / a));
      b = uint8_t(std::min(255u, (b * 255u + a / 2) / a));
    }
    out.rgba[4 * i] = r;
    out.rgba[4 * i + 1] = g;
    out.rgba[4 * i + 2] = b;
    out.rgba[4 * i + 3] = a;
  }
  return apply_orientation(std::move(out), orientation);
}

}  // namespace vmq::raster

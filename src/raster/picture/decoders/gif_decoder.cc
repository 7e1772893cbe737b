/*
 * Decodes the first frame of an in-memory GIF through giflib into an RGBA canvas the size of the
 * logical screen. Both entry points wrap the caller's bytes in a MemoryInput, which giflib reads
 * through a callback and whose cursor moves forward only. The header path stops after opening,
 * while the decode path walks the records, remembering the transparent index, until the first
 * image descriptor, and returns from there.
 */
#include "raster/picture/decoders/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vmq::raster {

namespace {

struct MemoryInput {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// Hands over what is left when giflib asks for more: with 3 bytes remaining and 10 asked it
// returns 3, and 0 at the end, and giflib takes a short read as an error. `at` never passes the
// size, which keeps the subtraction from wrapping.
int read_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0) return 0;
  size_t n = std::min(size_t(length), in->bytes.size() - in->at);
  std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return int(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// The handle keeps a pointer to `input`, so the caller must declare the input first and let it
// outlive the handle.
GifPtr open_gif(MemoryInput& input) {
  int error = 0;
  return GifPtr(DGifOpen(&input, read_memory, &error));
}

}  // namespace

std::optional<BitmapHeader> gif_header(std::span<const uint8_t> bytes) {
  MemoryInput input{bytes};
  GifPtr gif = open_gif(input);
  if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0) return std::nullopt;
  const uint64_t n = uint64_t(gif->SWidth) * uint64_t(gif->SHeight);
  return BitmapHeader{uint32_t(gif->SWidth), uint32_t(gif->SHeight), n};  // one index byte a pixel
}

// The first frame only, read record by record, placed on the logical
// screen (transparent elsewhere).
std::optional<DecodedBitmap> gif_decode(std::span<const uint8_t> bytes) {
  MemoryInput input{bytes};
  GifPtr gif = open_gif(input);
  if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0) return std::nullopt;
  const uint32_t sw = uint32_t(gif->SWidth), sh = uint32_t(gif->SHeight);
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return std::nullopt;
    if (type == TERMINATE_RECORD_TYPE) return std::nullopt;  // no image at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return std::nullopt;
      while (block != nullptr) {
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
          GraphicsControlBlock gcb;
          // giflib gives -1 here when the block's transparency flag is off, a value no index
          // matches.
          if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
        }
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return std::nullopt;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return std::nullopt;
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || desc.Width <= 0 || desc.Height <= 0) return std::nullopt;
    const uint32_t fw = uint32_t(desc.Width), fh = uint32_t(desc.Height);
    std::vector<GifPixelType> indices(size_t(fw) * fh);
    if (desc.Interlace) {
      static constexpr int offsets[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        // Rows arrive in four passes but are stored at their final place: at height 10 the order
        // is 0 8, then 4, then 2 6, then 1 3 5 7 9.
        for (uint32_t y = offsets[pass]; y < fh; y += steps[pass]) {
          if (DGifGetLine(gif.get(), &indices[size_t(y) * fw], int(fw)) == GIF_ERROR) return std::nullopt;
        }
      }
    } else {
      for (uint32_t y = 0; y < fh; ++y) {
        if (DGifGetLine(gif.get(), &indices[size_t(y) * fw], int(fw)) == GIF_ERROR) return std::nullopt;
      }
    }
    DecodedBitmap out;
    out.width = sw;
    out.height = sh;
    out.rgba.assign(size_t(sw) * sh * 4, 0);
    for (uint32_t y = 0; y < fh; ++y) {
      const uint64_t sy = uint64_t(desc.Top) + y;
      if (desc.Top < 0 || sy >= sh) continue;
      for (uint32_t x = 0; x < fw; ++x) {
        const uint64_t sx = uint64_t(desc.Left) + x;
        if (desc.Left < 0 || sx >= sw) continue;
        const int index = indices[size_t(y) * fw + x];
        // Pixels skipped here keep the zero fill and so stay transparent; the second test also
        // keeps an index past the map's end from reading beyond Colors.
        if (index == transparent || index >= map->ColorCount) continue;
        uint8_t* p = &out.rgba[(size_t(sy) * sw + sx) * 4];
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
        p[3] = 255;
      }
    }
    return out;
  }
}

}  // namespace vmq::raster

#include "raster/png/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "raster/deflate/zlib_stream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vmq::raster {

namespace {

constexpr size_t kMaxChunkBytes = 2147483647;

// 256 × 256 answers of unpremultiply_channel, built once on first use.
struct UnpremultiplyTable {
  std::array<uint8_t, 65536> values{};
  UnpremultiplyTable() {
    for (int a = 0; a < 256; ++a) {
      for (int c = 0; c < 256; ++c) {
        uint8_t v = 0;
        if (a == 255) {
          v = static_cast<uint8_t>(c);
        } else if (a != 0) {
          double x = static_cast<double>(c) / (static_cast<double>(a) / 255.0) + 0.5;
          if (x > 255.0) x = 255.0;
          if (x < 0.0) x = 0.0;
          v = static_cast<uint8_t>(x);
        }
        values[static_cast<size_t>(a) * 256 + static_cast<size_t>(c)] = v;
      }
    }
  }
};

const UnpremultiplyTable& unpremultiply_table() {
  static const UnpremultiplyTable table;
  return table;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Appends a whole chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t length) {
  put_u32(out, static_cast<uint32_t>(length));
  size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), data, data + length);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, out.data() + type_at, length + 4);
  put_u32(out, static_cast<uint32_t>(crc));
}

// Straight RGBA bytes of the pixel at `in`.
inline void straight_pixel(PixelLayout layout, const uint8_t* in, uint8_t* out) {
  uint8_t r, g, b, a;
  if (layout == PixelLayout::Rgba) {
    r = in[0];
    g = in[1];
    b = in[2];
    a = in[3];
  } else {
    uint32_t word;
    std::memcpy(&word, in, 4);
    a = static_cast<uint8_t>(word >> 24);
    r = static_cast<uint8_t>(word >> 16);
    g = static_cast<uint8_t>(word >> 8);
    b = static_cast<uint8_t>(word);
  }
  const uint8_t* t = unpremultiply_table().values.data() + static_cast<size_t>(a) * 256;
  out[0] = t[r];
  out[1] = t[g];
  out[2] = t[b];
  out[3] = a;
}

// Straight RGBA bytes of one source row. Opaque Cairo words need only
// their bytes reordered, four at a time where SSE2 is there.
void straight_row(const PixelSource& source, uint32_t y, uint8_t* out) {
  const uint8_t* row = source.data + static_cast<size_t>(y) * source.stride;
  uint32_t x = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (source.layout == PixelLayout::CairoArgb32) {
    const __m128i opaque = _mm_set1_epi32(int32_t(0xff000000u));
    const __m128i keep = _mm_set1_epi32(int32_t(0xff00ff00u));
    const __m128i low = _mm_set1_epi32(0xff);
    for (; x + 4 <= source.width; x += 4) {
      const uint8_t* in = row + 4 * size_t(x);
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(words, opaque), opaque)) != 0xffff) {
        for (int k = 0; k < 4; ++k) straight_pixel(source.layout, in + 4 * k, out + 4 * (size_t(x) + k));
        continue;
      }
      // A R G B words to R G B A bytes: swap the R and B bytes in place.
      const __m128i swapped = _mm_or_si128(
          _mm_and_si128(words, keep),
          _mm_or_si128(_mm_and_si128(_mm_srli_epi32(words, 16), low), _mm_slli_epi32(_mm_and_si128(words, low), 16)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)), swapped);
    }
  }
#endif
  for (; x < source.width; ++x) straight_pixel(source.layout, row + 4 * size_t(x), out + 4 * size_t(x));
}

}  // namespace

uint8_t unpremultiply_channel(uint8_t c, uint8_t a) {
  return unpremultiply_table().values[static_cast<size_t>(a) * 256 + c];
}

RasterResult<std::vector<uint8_t>> encode_png(const PixelSource& source) {
  if (source.width == 0 || source.height == 0 || source.data == nullptr ||
      source.stride < static_cast<size_t>(source.width) * 4) {
    return RasterError::failure("png encoder: inconsistent image size");
  }
  try {
    std::vector<uint8_t> png;
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), signature, signature + 8);
    uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
      header[i] = static_cast<uint8_t>(source.width >> (24 - 8 * i));
      header[4 + i] = static_cast<uint8_t>(source.height >> (24 - 8 * i));
    }
    header[8] = 8;   // bit depth
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // no interlace
    put_chunk(png, "IHDR", header, sizeof header);

    // The IDAT chunk's length and type, then the stream written in place.
    const size_t idat_at = png.size();
    put_u32(png, 0);
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    ZlibStream stream(png);
    const size_t row_bytes = static_cast<size_t>(source.width) * 4;
    std::vector<uint8_t> previous(row_bytes, 0), current(row_bytes), filtered(row_bytes + 1), scratch(3 * row_bytes);
    // A row equal to the one above straightens to the same bytes, so Up
    // filters it to zeros, the first candidate and a zero sum: taken at once
    // without straightening or trying the others.
    std::vector<uint8_t> repeated(row_bytes + 1, 0);
    repeated[0] = static_cast<uint8_t>(PngFilter::Up);
    for (uint32_t y = 0; y < source.height; ++y) {
      const uint8_t* row = source.data + static_cast<size_t>(y) * source.stride;
      const bool repeats = y > 0 && std::memcmp(row, row - source.stride, row_bytes) == 0;
      if (!repeats) {
        straight_row(source, y, current.data());
        filtered[0] = static_cast<uint8_t>(
            choose_png_filter(current.data(), previous.data(), row_bytes, filtered.data() + 1, scratch.data()));
      }
      const std::vector<uint8_t>& out = repeats ? repeated : filtered;
      stream.write(out.data(), out.size());
      if (!repeats) previous.swap(current);
    }
    stream.finish();
    const size_t idat_length = png.size() - idat_at - 8;
    if (idat_length > kMaxChunkBytes) return RasterError::failure("png encoder: image data too large");
    for (int i = 0; i < 4; ++i) png[idat_at + i] = static_cast<uint8_t>(idat_length >> (24 - 8 * i));
    uLong crc = crc32_z(crc32(0L, Z_NULL, 0), png.data() + idat_at + 4, idat_length + 4);
    put_u32(png, static_cast<uint32_t>(crc));
    put_chunk(png, "IEND", nullptr, 0);
    return png;
  } catch (const std::bad_alloc&) {
    return RasterError::out_of_memory();
  }
}

}  // namespace vmq::raster

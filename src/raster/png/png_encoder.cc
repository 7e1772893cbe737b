#include "raster/png/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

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

// Straight RGBA bytes of one source row.
void straight_row(const PixelSource& source, uint32_t y, uint8_t* out) {
  const auto& table = unpremultiply_table().values;
  const uint8_t* row = source.data + static_cast<size_t>(y) * source.stride;
  for (uint32_t x = 0; x < source.width; ++x) {
    uint8_t r, g, b, a;
    if (source.layout == PixelLayout::Rgba) {
      r = row[4 * x];
      g = row[4 * x + 1];
      b = row[4 * x + 2];
      a = row[4 * x + 3];
    } else {
      uint32_t word;
      std::memcpy(&word, row + 4 * x, 4);
      a = static_cast<uint8_t>(word >> 24);
      r = static_cast<uint8_t>(word >> 16);
      g = static_cast<uint8_t>(word >> 8);
      b = static_cast<uint8_t>(word);
    }
    const uint8_t* t = table.data() + static_cast<size_t>(a) * 256;
    out[4 * x] = t[r];
    out[4 * x + 1] = t[g];
    out[4 * x + 2] = t[b];
    out[4 * x + 3] = a;
  }
}

uint8_t paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

class Deflater {
 public:
  Deflater() { std::memset(&stream_, 0, sizeof stream_); }
  ~Deflater() {
    if (open_) deflateEnd(&stream_);
  }
  bool open() {
    open_ = deflateInit(&stream_, 1) == Z_OK;
    return open_;
  }
  // Compresses `length` bytes onto `out`; false when zlib ran out of memory.
  bool feed(const uint8_t* data, size_t length, bool finish, std::vector<uint8_t>& out) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(length);
    for (;;) {
      if (out.size() - used_ < 65536) out.resize(out.size() + std::max<size_t>(65536, out.size() / 2));
      stream_.next_out = out.data() + used_;
      stream_.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used_, std::numeric_limits<uInt>::max()));
      size_t before = stream_.avail_out;
      int rc = deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
      used_ += before - stream_.avail_out;
      if (rc == Z_STREAM_END) return true;
      if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
      if (!finish && stream_.avail_in == 0) return true;
    }
  }
  size_t used() const { return used_; }

 private:
  z_stream stream_;
  bool open_ = false;
  size_t used_ = 0;
};

}  // namespace

uint8_t unpremultiply_channel(uint8_t c, uint8_t a) {
  return unpremultiply_table().values[static_cast<size_t>(a) * 256 + c];
}

PngFilter choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t length, uint8_t* out,
                            uint8_t* scratch) {
  // All four candidates in one pass: Up into `out`, Sub, Average and Paeth
  // into the three thirds of `scratch` (3 × length bytes).
  uint8_t* sub = scratch;
  uint8_t* avg = scratch + length;
  uint8_t* pae = scratch + 2 * length;
  uint64_t sums[4] = {0, 0, 0, 0};
  auto weight = [](uint8_t v) { return uint64_t(v < 128 ? v : 256 - v); };
  for (size_t i = 0; i < length; ++i) {
    const int a = i >= 4 ? row[i - 4] : 0;
    const int b = previous[i];
    const int c = i >= 4 ? previous[i - 4] : 0;
    const uint8_t x = row[i];
    const uint8_t up = uint8_t(x - b), sb = uint8_t(x - a), av = uint8_t(x - ((a + b) >> 1)), pa = uint8_t(x - paeth(a, b, c));
    out[i] = up;
    sub[i] = sb;
    avg[i] = av;
    pae[i] = pa;
    sums[0] += weight(up);
    sums[1] += weight(sb);
    sums[2] += weight(av);
    sums[3] += weight(pa);
  }
  constexpr PngFilter order[] = {PngFilter::Up, PngFilter::Sub, PngFilter::Average, PngFilter::Paeth};
  int best = 0;
  for (int k = 0; k < 4; ++k) {
    if (sums[k] == 0) {
      best = k;
      break;
    }
    if (sums[k] <= sums[best]) best = k;
  }
  if (best != 0) std::memcpy(out, scratch + size_t(best - 1) * length, length);
  return order[best];
}

RasterResult<std::vector<uint8_t>> encode_png(const PixelSource& source) {
  if (source.width == 0 || source.height == 0 || source.data == nullptr ||
      source.stride < static_cast<size_t>(source.width) * 4) {
    return RasterError::failure("png encoder: inconsistent image size");
  }
  try {
    const size_t row_bytes = static_cast<size_t>(source.width) * 4;
    std::vector<uint8_t> previous(row_bytes, 0), current(row_bytes), filtered(row_bytes + 1), scratch(3 * row_bytes);
    std::vector<uint8_t> compressed;
    Deflater deflater;
    if (!deflater.open()) return RasterError::out_of_memory();
    for (uint32_t y = 0; y < source.height; ++y) {
      straight_row(source, y, current.data());
      filtered[0] = static_cast<uint8_t>(
          choose_png_filter(current.data(), previous.data(), row_bytes, filtered.data() + 1, scratch.data()));
      bool last = y + 1 == source.height;
      if (!deflater.feed(filtered.data(), filtered.size(), last, compressed)) return RasterError::out_of_memory();
      previous.swap(current);
    }
    if (deflater.used() > kMaxChunkBytes) return RasterError::failure("png encoder: image data too large");

    std::vector<uint8_t> png;
    png.reserve(deflater.used() + 64);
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
    put_chunk(png, "IDAT", compressed.data(), deflater.used());
    put_chunk(png, "IEND", nullptr, 0);
    return png;
  } catch (const std::bad_alloc&) {
    return RasterError::out_of_memory();
  }
}

}  // namespace vmq::raster

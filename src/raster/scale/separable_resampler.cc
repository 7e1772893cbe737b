#include "raster/scale/separable_resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vmq::raster {

namespace {

constexpr int kWeightBits = 14;          // weights of one output sum to 1 << 14
constexpr int kIntermediateBits = 6;     // extra precision kept between the passes
constexpr int kFirstShift = kWeightBits - kIntermediateBits;
constexpr int kSecondShift = kWeightBits + kIntermediateBits;

// The integral of the Catmull-Rom kernel from 0 to t: ±1/2 beyond its
// support of ±2.
double catmull_rom_integral(double t) {
  const double u = std::fabs(t);
  double v;
  if (u < 1) {
    v = ((0.375 * u - 2.5 / 3) * u * u + 1) * u;
  } else if (u < 2) {
    auto part = [](double x) { return (((-0.125 * x + 2.5 / 3) * x - 2) * x + 2) * x; };
    v = 0.375 - 2.5 / 3 + 1 + part(u) - part(1);
  } else {
    v = 0.5;
  }
  return t < 0 ? -v : v;
}

// The kernel's width in source pixels for a given scale, as Cairo's best
// filter takes it: the reduction factor when shrinking, one pixel up to a
// twofold enlargement, then narrower so that larger pixels stay square with
// blended edges.
double kernel_width(double scale) {
  const double source_per_device = 1 / std::fabs(scale);
  if (source_per_device >= 1) return source_per_device;
  if (source_per_device >= 0.5) return 1;
  return std::max(1 / (1 / source_per_device - 1), 1.0 / 127);
}

// For each output pixel of one axis: the first source index and the
// weights of the source pixels from there on (`taps` per output, zeros
// past its own count), summing to exactly 1 << kWeightBits. A weight is
// the kernel's integral over that source pixel.
struct AxisTaps {
  std::vector<uint32_t> first;
  std::vector<int16_t> weights;
  uint32_t taps = 0;
};

AxisTaps axis_taps(uint32_t source_size, const AxisMap& map, int32_t grid_start, uint32_t grid_size) {
  // Unit scale at a whole-pixel offset copies pixels.
  const bool exact = std::fabs(map.scale) == 1 && map.offset == std::floor(map.offset);
  const double width = exact ? 0 : kernel_width(map.scale);
  const double reach = 2 * width + 0.5;  // from a sample to the centres of pixels it reads
  AxisTaps out;
  out.taps = std::min<uint32_t>(uint32_t(std::ceil(2 * reach)) + 1, source_size);
  out.first.resize(grid_size);
  out.weights.assign(size_t(grid_size) * out.taps, 0);
  std::vector<double> raw(out.taps);
  const int64_t last = int64_t(source_size) - 1;
  for (uint32_t j = 0; j < grid_size; ++j) {
    // The device pixel's centre in source pixels, relative to pixel centres.
    const double centre = (double(grid_start) + j + 0.5 - map.offset) / map.scale - 0.5;
    int16_t* w = &out.weights[size_t(j) * out.taps];
    if (exact) {
      const int64_t at = std::clamp<int64_t>(std::llround(centre), 0, last);
      out.first[j] = uint32_t(at);
      if (out.taps > 1 && at + out.taps - 1 > last) out.first[j] = uint32_t(last - out.taps + 1);
      w[at - out.first[j]] = int16_t(1 << kWeightBits);
      continue;
    }
    const int64_t lo = int64_t(std::ceil(centre - reach)), hi = int64_t(std::floor(centre + reach));
    // The window of `taps` pixels starts at the lowest index read and lies
    // wholly inside the picture (taps is at most its size).
    const int64_t start = std::min<int64_t>(std::clamp<int64_t>(lo, 0, last), int64_t(source_size) - out.taps);
    std::fill(raw.begin(), raw.end(), 0.0);
    double sum = 0;
    for (int64_t i = lo; i <= hi; ++i) {
      const double weight = catmull_rom_integral((double(i) + 0.5 - centre) / width) -
                            catmull_rom_integral((double(i) - 0.5 - centre) / width);
      // Indices beyond the picture repeat its edge pixel: their weight joins it.
      raw[size_t(std::clamp<int64_t>(i, 0, last) - start)] += weight;
      sum += weight;
    }
    out.first[j] = uint32_t(start);
    int total = 0, largest = 0;
    for (uint32_t k = 0; k < out.taps; ++k) {
      w[k] = int16_t(std::lround(raw[k] / sum * (1 << kWeightBits)));
      total += w[k];
      if (w[k] > w[largest]) largest = int(k);
    }
    // The rounding remainder goes to the largest weight: a constant picture
    // stays exactly constant.
    w[largest] = int16_t(w[largest] + ((1 << kWeightBits) - total));
  }
  return out;
}

int clamp_byte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

SurfacePtr resample_to_grid(const PixelView& source, const AxisMap& x, const AxisMap& y, const PixelGrid& grid) {
  if (grid.width == 0 || grid.height == 0 || source.width == 0 || source.height == 0) return nullptr;
  SurfacePtr out = make_surface(CAIRO_FORMAT_ARGB32, int(grid.width), int(grid.height));
  if (!out) return nullptr;
  const AxisTaps across = axis_taps(source.width, x, grid.x, grid.width);
  const AxisTaps down = axis_taps(source.height, y, grid.y, grid.height);

  // The source rows any output row reads, resampled across once each.
  uint32_t row_lo = down.first.front(), row_hi = down.first.front();
  for (uint32_t r : down.first) {
    row_lo = std::min(row_lo, r);
    row_hi = std::max(row_hi, r);
  }
  row_hi += down.taps - 1;
  const size_t lane = size_t(grid.width) * 4;  // A, R, G, B per output pixel
  std::vector<int16_t> across_rows(size_t(row_hi - row_lo + 1) * lane);
  for (uint32_t r = row_lo; r <= row_hi; ++r) {
    const uint32_t* in = source.row(r);
    int16_t* o = &across_rows[size_t(r - row_lo) * lane];
    for (uint32_t j = 0; j < grid.width; ++j) {
      const uint32_t* p = in + across.first[j];
      const int16_t* w = &across.weights[size_t(j) * across.taps];
      int32_t a = 0, rr = 0, g = 0, b = 0;
      for (uint32_t k = 0; k < across.taps; ++k) {
        const uint32_t word = p[k];
        const int32_t wk = w[k];
        a += wk * int32_t(word >> 24);
        rr += wk * int32_t((word >> 16) & 0xff);
        g += wk * int32_t((word >> 8) & 0xff);
        b += wk * int32_t(word & 0xff);
      }
      constexpr int32_t half = 1 << (kFirstShift - 1);
      o[4 * j] = int16_t((a + half) >> kFirstShift);
      o[4 * j + 1] = int16_t((rr + half) >> kFirstShift);
      o[4 * j + 2] = int16_t((g + half) >> kFirstShift);
      o[4 * j + 3] = int16_t((b + half) >> kFirstShift);
    }
  }

  cairo_surface_flush(out.get());
  const PixelView target = PixelView::of(out.get());
  std::vector<int32_t> sums(lane);
  for (uint32_t i = 0; i < grid.height; ++i) {
    std::fill(sums.begin(), sums.end(), 0);
    const int16_t* w = &down.weights[size_t(i) * down.taps];
    for (uint32_t k = 0; k < down.taps; ++k) {
      const uint32_t r = down.first[i] + k;
      if (w[k] == 0) continue;
      const int16_t* in = &across_rows[size_t(r - row_lo) * lane];
      const int32_t wk = w[k];
      for (size_t c = 0; c < lane; ++c) sums[c] += wk * int32_t(in[c]);
    }
    uint32_t* o = const_cast<uint32_t*>(target.row(i));
    constexpr int32_t half = 1 << (kSecondShift - 1);
    for (uint32_t j = 0; j < grid.width; ++j) {
      const int a = clamp_byte((sums[4 * j] + half) >> kSecondShift);
      const int r = std::min(a, clamp_byte((sums[4 * j + 1] + half) >> kSecondShift));
      const int g = std::min(a, clamp_byte((sums[4 * j + 2] + half) >> kSecondShift));
      const int b = std::min(a, clamp_byte((sums[4 * j + 3] + half) >> kSecondShift));
      o[j] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
  }
  cairo_surface_mark_dirty(out.get());
  return out;
}

}  // namespace vmq::raster

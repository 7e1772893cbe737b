// The raster size of a picture and the proof, before drawing, that drawing
// it at that size stays within fixed work and memory bounds.
#pragma once

#include <cstdint>

#include "svg/rejection.h"
#include "svg/tree.h"

namespace vmq::svg {

inline constexpr uint32_t kMaxRasterSide = 8191;
inline constexpr uint64_t kMaxSvgWork = 117'440'512;

struct SvgCost {
  SvgRejection code = kAccepted;
  uint64_t pixels = 0;
  uint64_t work = 0;
};

// `budget`, when given, is the stroking allowance the estimate spends.
SvgCost estimate_svg_cost(const SvgTree& tree, uint32_t width, uint32_t height, double* budget);

struct RasterSize {
  SvgRejection code = kAccepted;
  uint32_t width = 0, height = 0;
  uint64_t cost = 0;
};
RasterSize choose_svg_raster_size(const SvgTree& tree, uint64_t allowance);

}  // namespace vmq::svg

// The one-byte answer of every check on the way from an SVG picture's bytes to
// its pixels: kAccepted when the check passes, otherwise why the picture must
// not be drawn. The painter only counts a refused picture as skipped.
#pragma once

#include <cstdint>

namespace vmq::svg {

enum class SvgRejection : uint8_t {
  NotSvg = 0,
  TooLarge = 1,
  Declaration = 2,
  TooDeep = 3,
  BadReference = 4,
  Malformed = 5,
  RasterTooLarge = 6,
  NotAllowed = 7,
  Unsupported = 8,
  ReferenceCycle = 9,
  TooComplex = 10,
  TooManyLayers = 11,
  TooCostly = 12,
  Accepted = 255,
};

inline constexpr SvgRejection kAccepted = SvgRejection::Accepted;
inline bool passed(SvgRejection code) { return code == SvgRejection::Accepted; }

// The largest picture text, in bytes, that is looked at.
inline constexpr uint64_t kMaxSvgBytes = 4'194'304;

// Adds with saturation at the largest value instead of wrapping.
inline uint64_t sat_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }
inline uint64_t sat_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

}  // namespace vmq::svg

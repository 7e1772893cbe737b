// Pixel arithmetic shared by the builders: 96 pixels per inch, 9525 EMU per
// pixel, and one rule for values that left the usable range.
#pragma once

#include <cmath>
#include <cstdint>

namespace vmq::display {

inline constexpr float kEmuPerPx = 9525.0f;
inline constexpr float kPxPerEmu = 1.0f / 9525.0f;
inline constexpr float kMaxPx = 1e12f;

// A non-finite value becomes 0; a finite one is kept within ±1e12.
inline float clamp_px(float value) {
  if (!std::isfinite(value)) return 0;
  if (value > kMaxPx) return kMaxPx;
  if (value < -kMaxPx) return -kMaxPx;
  return value;
}

// An EMU length in pixels: the value as f32 divided by 9525, clamped.
inline float emu_to_px(int64_t emu) { return clamp_px(static_cast<float>(emu) / kEmuPerPx); }

// Points to pixels (× 96 / 72, in that order).
inline float pt_to_px(float pt) { return pt * 96.0f / 72.0f; }

}  // namespace vmq::display

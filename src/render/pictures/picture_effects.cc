/*
 * Rewrites straight RGBA bytes in place, running the effects one after another so that a later
 * effect works on what an earlier one wrote. apply_picture_effects picks the arithmetic from the
 * effect's type, and each_pixel does the walking over whole pixels. Computed channel values go
 * through store, which makes them bytes again. Colour strings are parsed when their effect runs,
 * before any pixel is touched, so a colour that does not parse leaves the picture as the earlier
 * effects left it.
 */
#include "render/pictures/picture_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vmq::render {

namespace {

// The weights add up to 1, so the result stays on the 0..255 scale of the bytes. Alpha plays no
// part.
double luminance(const uint8_t* p) { return p[2] * 0.114 + (p[1] * 0.587 + p[0] * 0.299); }

// Round half away from zero, then clamp to a byte.
uint8_t store(double value) {
  const double rounded = std::round(value);
  // Written as a negation so that NaN also ends here as 0; converting NaN to an integer would be
  // undefined.
  if (!(rounded > 0)) return 0;
  if (rounded >= 255) return 255;
  return static_cast<uint8_t>(rounded);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename Each>
void each_pixel(std::span<uint8_t> rgba, Each&& each) {
  // Rounds down to whole pixels: 10 bytes give 8, so two pixels are visited and two bytes left
  // alone.
  const size_t whole = rgba.size() / 4 * 4;
  for (size_t i = 0; i < whole; i += 4) each(rgba.data() + i);
}

void bi_level(std::span<uint8_t> rgba, float threshold) {
  const double t = std::clamp(static_cast<double>(threshold), 0.0, 1.0) * 255;
  each_pixel(rgba, [&](uint8_t* p) {
    // A pixel exactly at the threshold turns white. With 0.5, t is 127.5, so grey 128 becomes
    // white and grey 127 black.
    const uint8_t v = t <= luminance(p) ? 255 : 0;
    p[0] = p[1] = p[2] = v;
  });
}

void luminance_table(std::span<uint8_t> rgba, float brightness, float contrast) {
  const double c = std::clamp(static_cast<double>(contrast), -1.0, 1.0);
  const double b = std::clamp(static_cast<double>(brightness), -1.0, 1.0);
  const double e = 127 * c;
  // The slope is 1 at contrast 0, 1/128 at -1 and 128 at 1. Since e stays within 127 either way,
  // the divisor is at least 1.
  const double k = c < 0 ? (128 + e) / 128 : 128 / (128 - e);
  // The last term makes 128 the fixed point of the contrast change. With brightness 0.5 and
  // contrast 0, k is 1 and b0 is 127.5, so 100 becomes 227.5 and is stored as 228.
  const double b0 = ((k + 1) * (b * 255)) * 0.5 + (128 - 128 * k);
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = store(i * k + b0);
  each_pixel(rgba, [&](uint8_t* p) {
    p[0] = table[p[0]];
    p[1] = table[p[1]];
    p[2] = table[p[2]];
  });
}

void duotone(std::span<uint8_t> rgba, const std::array<uint8_t, 4>& s, const std::array<uint8_t, 4>& h) {
  each_pixel(rgba, [&](uint8_t* p) {
    // Taken before the loop overwrites the channels it is computed from. Black gives 0 and so the
    // shadow colour, white the highlight.
    const double t = luminance(p) / 255;
    const double u = 1 - t;
    for (int c = 0; c < 3; ++c) p[c] = store(t * h[c] + u * s[c]);
    // The blended alpha scales the pixel's own: 200 with both colours at alpha 128 gives 100.
    p[3] = store(p[3] * (t * h[3] + u * s[3]) / 255);
  });
}

void color_change(std::span<uint8_t> rgba, const std::array<uint8_t, 4>& from, const std::array<uint8_t, 4>& to,
                  bool use_alpha) {
  each_pixel(rgba, [&](uint8_t* p) {
    if (p[0] != from[0] || p[1] != from[1] || p[2] != from[2]) return;
    // Without use_alpha, a pixel matching in colour is changed whatever its alpha, and keeps that
    // alpha.
    if (use_alpha) {
      if (p[3] != from[3]) return;
      p[3] = to[3];
    }
    p[0] = to[0];
    p[1] = to[1];
    p[2] = to[2];
  });
}

}  // namespace

std::optional<std::array<uint8_t, 4>> parse_effect_color(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::string digits;
  if (text.size() == 3 || text.size() == 4) {
    // Short forms double each digit, so "f80" reads as "ff8800".
    for (char c : text) digits.append(2, c);
  } else if (text.size() == 6 || text.size() == 8) {
    digits = text;
  } else {
    return std::nullopt;
  }
  std::array<uint8_t, 4> rgba{0, 0, 0, 255};
  for (size_t i = 0; i * 2 < digits.size(); ++i) {
    const int high = hex_digit(digits[i * 2]);
    const int low = hex_digit(digits[i * 2 + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    rgba[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return rgba;
}

void apply_picture_effects(std::span<uint8_t> rgba, std::span<const display::PictureEffect> effects) {
  for (const display::PictureEffect& effect : effects) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, display::BiLevelPictureEffect>) {
            bi_level(rgba, e.threshold);
          } else if constexpr (std::is_same_v<E, display::GrayscalePictureEffect>) {
            each_pixel(rgba, [](uint8_t* p) { p[0] = p[1] = p[2] = store(luminance(p)); });
          } else if constexpr (std::is_same_v<E, display::AlphaPictureEffect>) {
            const double a = std::clamp(static_cast<double>(e.amount), 0.0, 1.0);
            each_pixel(rgba, [&](uint8_t* p) { p[3] = store(p[3] * a); });
          } else if constexpr (std::is_same_v<E, display::LuminancePictureEffect>) {
            luminance_table(rgba, e.brightness, e.contrast);
          } else if constexpr (std::is_same_v<E, display::DuotonePictureEffect>) {
            const auto shadow = parse_effect_color(e.shadow);
            const auto highlight = parse_effect_color(e.highlight);
            if (shadow && highlight && rgba.size() >= 4) duotone(rgba, *shadow, *highlight);
          } else {
            // This branch takes whichever type is left, so a new effect type needs its own branch
            // above.
            const auto from = parse_effect_color(e.from);
            const auto to = parse_effect_color(e.to);
            if (from && to && rgba.size() >= 4) color_change(rgba, *from, *to, e.useAlpha);
          }
        },
        static_cast<const display::PictureEffect::variant&>(effect));
  }
}

}  // namespace vmq::render

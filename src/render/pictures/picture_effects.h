// The pixel arithmetic of an image's recolour effects, for painters that
// apply them to a decoded picture before drawing it: straight (not
// premultiplied) RGBA bytes, changed in place, effects in list order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/records/primitive.h"

namespace vmq::render {

// Whole pixels only; bytes past the last multiple of four stay as they are.
// Numbers are clamped here, so any effect record is safe; an effect whose
// colours do not read is skipped.
void apply_picture_effects(std::span<uint8_t> rgba, std::span<const display::PictureEffect> effects);

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA", with or without "#", either
// case; the alpha is 255 when not given.
std::optional<std::array<uint8_t, 4>> parse_effect_color(std::string_view text);

}  // namespace vmq::render

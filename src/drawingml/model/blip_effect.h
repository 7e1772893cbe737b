// BlipEffect: one recolouring step applied to a picture's image; a picture
// holds them in application order. The alternatives stand in the order of
// their tag values ("biLevel", "grayscale", "alpha", "luminance", "duotone",
// "colorChange"), which is also their variant index. The float fields must
// be finite: a non-finite one is written as null, which reading refuses.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "drawingml/model/color_value.h"

namespace vmq::drawingml {

struct BiLevelEffect {
  double threshold = 0;  // luminance fraction; at or above -> white
  bool operator==(const BiLevelEffect&) const = default;
};

struct GrayscaleEffect {
  bool operator==(const GrayscaleEffect&) const = default;
};

struct AlphaEffect {
  double amount = 1;  // factor on the image's alpha
  bool operator==(const AlphaEffect&) const = default;
};

struct LuminanceEffect {
  double brightness = 0;  // fractions, -1 .. 1 as read from slides
  double contrast = 0;
  bool operator==(const LuminanceEffect&) const = default;
};

struct DuotoneEffect {
  std::optional<ColorValue> shadow;
  std::optional<ColorValue> highlight;
  bool operator==(const DuotoneEffect&) const = default;
};

struct ColorChangeEffect {
  std::optional<ColorValue> from;
  std::optional<ColorValue> to;
  bool use_alpha = true;  // alpha takes part in matching and replacing
  bool operator==(const ColorChangeEffect&) const = default;
};

struct BlipEffect : std::variant<BiLevelEffect, GrayscaleEffect, AlphaEffect, LuminanceEffect, DuotoneEffect,
                                 ColorChangeEffect> {
  using variant::variant;
  enum Index : size_t { kBiLevel, kGrayscale, kAlpha, kLuminance, kDuotone, kColorChange };
};

using PictureEffects = std::vector<BlipEffect>;

}  // namespace vmq::drawingml

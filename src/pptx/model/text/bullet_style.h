// BulletFont, BulletColor and BulletSize: how a list marker is drawn. The
// first alternative of each, follow-text, means "as the paragraph's text";
// an absent value (in the holder) says nothing.
#pragma once

#include <string>
#include <variant>

#include "drawingml/model/color_value.h"

namespace vmq::pptx {

using BulletFollowText = std::monostate;

// Alternatives in tag order: "followText", "typeface".
struct BulletFont : std::variant<BulletFollowText, std::string> {
  using variant::variant;
  enum Index : size_t { kFollowText, kTypeface };
  static BulletFont typeface(std::string name) { return BulletFont(std::in_place_index<kTypeface>, std::move(name)); }
};

// Alternatives in tag order: "followText", "color".
struct BulletColor : std::variant<BulletFollowText, drawingml::ColorValue> {
  using variant::variant;
  enum Index : size_t { kFollowText, kColor };
};

// Alternatives in tag order: "followText", "percent" (ratio to the text
// size, 1.0 = same size), "points". The numbers must be finite: null does
// not read back.
struct BulletSize : std::variant<BulletFollowText, double, double> {
  using variant::variant;
  enum Index : size_t { kFollowText, kPercent, kPoints };
  static BulletSize percent(double ratio) { return BulletSize(std::in_place_index<kPercent>, ratio); }
  static BulletSize points(double size) { return BulletSize(std::in_place_index<kPoints>, size); }
};

}  // namespace vmq::pptx

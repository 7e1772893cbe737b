// The input and output records of shaping: feature settings for the whole
// text, and positioned glyphs in the units of the requested size.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vmq::text {

struct ShapeFeature {
  std::array<char, 4> tag{};  // four ASCII bytes, "liga"
  uint32_t value = 0;         // 0 switches the feature off

  static constexpr ShapeFeature off(std::string_view name) {
    ShapeFeature f;
    for (size_t i = 0; i < 4 && i < name.size(); ++i) f.tag[i] = name[i];
    return f;
  }
  bool operator==(const ShapeFeature&) const = default;
};

struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // byte offset in the shaped text of the cluster's first character
  float x_advance = 0;
  float x_offset = 0;
  float y_offset = 0;  // with the shaper's sign

  bool operator==(const ShapedGlyph&) const = default;
};

}  // namespace vmq::text

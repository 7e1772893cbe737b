// Small shared defaults: a bare fill of a given kind and the alignment of an
// outer shadow whose JSON form leaves it out.
#pragma once

#include <string>
#include <string_view>

#include "drawingml/model/shape_fill.h"

namespace vmq::drawingml {

// A fill of the given kind with neither colour nor gradient ("none" for a new
// shape the caller adds).
inline ShapeFill fill_with_type(std::string_view type) {
  return ShapeFill{std::string(type), {}, {}};
}

// Bottom.
inline constexpr std::string_view default_shadow_alignment() { return "b"; }

}  // namespace vmq::drawingml

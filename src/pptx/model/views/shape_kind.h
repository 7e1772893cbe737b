// What a shape of the deck is, as its row names it: "shape", "picture",
// "graphicFrame" or "group".
#pragma once

#include <cstdint>

namespace vmq::pptx {

enum class ShapeKind : uint8_t { shape, picture, graphicFrame, group };

}  // namespace vmq::pptx

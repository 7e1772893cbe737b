// DisplayList: one laid-out slide: its size in pixels (96 per inch, y
// downwards), the paint under everything, and the primitives in paint
// order. Beside them, never written out: one frame per drawn shape and the
// font families that other registered families stood in for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/records/paint.h"
#include "display/records/primitive.h"
#include "display/records/text_records.h"

namespace vmq::display {

inline constexpr uint32_t kContractVersion = 2;

// Where one drawn shape node ended up (groups and hidden nodes have none).
struct ShapeFrame {
  std::string shapeId;
  std::optional<TextFrameLayout> text;
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
  float box[4] = {0, 0, 0, 0};     // x, y, w, h
  float bounds[4] = {0, 0, 0, 0};  // the box, widened by overflowing text

  bool operator==(const ShapeFrame&) const = default;
};

// A family asked for and answered by another registered family.
struct FontSubstitution {
  std::string requested;   // trimmed, case kept
  std::string substitute;  // the registered family that answered
  std::string label;       // the object being laid out when it happened

  bool operator==(const FontSubstitution&) const = default;
};

struct DisplayList {
  uint32_t contractVersion = kContractVersion;
  float width = 0;
  float height = 0;
  std::optional<Paint> background;
  std::vector<Primitive> primitives;
  std::vector<ShapeFrame> shapeFrames;
  std::vector<FontSubstitution> fontSubstitutions;

  bool operator==(const DisplayList&) const = default;
};

}  // namespace vmq::display

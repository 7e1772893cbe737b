// What the single edits return: the change they made, in plain values the
// binding turns into its Python records. Offsets count UTF-16 units of the
// story text; rectangles are EMU.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "edit/rows/row_values.h"
#include "pptx/model/geometry/adjust_values.h"

namespace vmq::edit {

// A range of a story: inserted text, or the text a range held (without its
// paragraph marks) before a deletion, a formatting or an alignment change.
struct TextEdit {
  std::string storyId;
  uint32_t start = 0;
  uint32_t end = 0;
  std::string text;
  bool operator==(const TextEdit&) const = default;
};

struct TransformEdit {
  std::string slideId;
  std::string shapeId;
  ShapeRect before;
  ShapeRect after;
  bool operator==(const TransformEdit&) const = default;
};

// Colours as every record shows them: "#" and six upper-case digits.
struct FillEdit {
  std::string slideId;
  std::string shapeId;
  std::optional<std::string> before;
  std::optional<std::string> after;
  bool operator==(const FillEdit&) const = default;
};

// An outline as an edit reports it: its resolved colour and, when it has
// one, its width in points.
struct StrokeView {
  std::string color;
  std::optional<double> widthPt;
  bool operator==(const StrokeView&) const = default;
};

struct StrokeEdit {
  std::string slideId;
  std::string shapeId;
  std::optional<StrokeView> before;
  std::optional<StrokeView> after;
  bool operator==(const StrokeEdit&) const = default;
};

// Guide name to fraction (1.0 for 100000), ordered by the names' bytes.
struct AdjustEdit {
  std::string slideId;
  std::string shapeId;
  pptx::AdjustValues before;
  pptx::AdjustValues after;
  bool operator==(const AdjustEdit&) const = default;
};

// A shape added or removed: its place among the slide's top-level shapes.
struct ShapeEdit {
  std::string slideId;
  std::string shapeId;
  uint32_t index = 0;
  bool operator==(const ShapeEdit&) const = default;
};

// A slide inserted (no from), deleted (no to) or moved.
struct SlideEdit {
  std::string slideId;
  std::optional<uint32_t> fromIndex;
  std::optional<uint32_t> toIndex;
  bool operator==(const SlideEdit&) const = default;
};

}  // namespace vmq::edit

// Primitive: one drawing record of a display list. Every kind has the same
// header (source object, shape id, name, box, transform); the kind's own
// fields live in one alternative of `content`. Members are named by their
// JSON keys. Paths are in the unit square of the primitive's box: (0, 0)
// its top-left corner, (1, 1) its bottom-right; values outside are allowed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/records/paint.h"
#include "display/records/text_records.h"
#include "drawingml/geometry/path_command.h"

namespace vmq::display {

using Path = drawingml::PathCommands;

// Rotation (clockwise, degrees) and flips about the centre of the box.
struct PrimitiveTransform {
  float rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;

  // A NaN rotation counts as a rotation.
  bool is_identity() const { return rotationDeg == 0 && !flipH && !flipV; }
  bool operator==(const PrimitiveTransform&) const = default;
};

struct PrimitiveLineEnd {
  std::string kind;  // the source's line-end type name ("triangle", ...)
  float width = 0;
  float length = 0;

  bool operator==(const PrimitiveLineEnd&) const = default;
};

struct PrimitiveStroke {
  std::string color;  // for a gradient line, its first stop's colour
  float width = 0;
  bool dashed = false;
  std::optional<Paint> paint;  // gradient lines only
  std::optional<std::string> join;
  std::optional<PrimitiveLineEnd> headEnd;
  std::optional<PrimitiveLineEnd> tailEnd;

  bool operator==(const PrimitiveStroke&) const = default;
};

// An outline that casts a shadow (multi-part presets list theirs).
struct ShadowPath {
  Path path;
  bool fill = false;
  std::optional<PrimitiveStroke> stroke;

  bool operator==(const ShadowPath&) const = default;
};

struct PrimitiveShadow {
  std::string color;
  std::vector<ShadowPath> paths;  // empty: the primitive's own outline casts it
  float blur = 0;
  float dx = 0;
  float dy = 0;
  float scaleX = 1;  // already folded into dx and dy
  float scaleY = 1;

  bool operator==(const PrimitiveShadow&) const = default;
};

// Fractions of the source picture cut from each side.
struct PictureCropFractions {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  bool is_zero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool operator==(const PictureCropFractions&) const = default;
};

// One tile is the decoded picture's pixel size times these factors.
struct PictureTiling {
  float scaleX = 1;
  float scaleY = 1;

  bool operator==(const PictureTiling&) const = default;
};

// Recolour effects of an image, applied to its decoded pixels in order.
struct BiLevelPictureEffect {
  float threshold = 0;
  bool operator==(const BiLevelPictureEffect&) const = default;
};
struct GrayscalePictureEffect {
  bool operator==(const GrayscalePictureEffect&) const = default;
};
struct AlphaPictureEffect {
  float amount = 1;
  bool operator==(const AlphaPictureEffect&) const = default;
};
struct LuminancePictureEffect {
  float brightness = 0;
  float contrast = 0;
  bool operator==(const LuminancePictureEffect&) const = default;
};
struct DuotonePictureEffect {
  std::string shadow;  // colour texts, eight digits
  std::string highlight;
  bool operator==(const DuotonePictureEffect&) const = default;
};
struct ColorChangePictureEffect {
  std::string from;  // colour texts, eight digits
  std::string to;
  bool useAlpha = true;
  bool operator==(const ColorChangePictureEffect&) const = default;
};

// Alternatives in the order of their "kind" texts: "biLevel", "grayscale",
// "alpha", "luminance", "duotone", "colorChange".
struct PictureEffect : std::variant<BiLevelPictureEffect, GrayscalePictureEffect, AlphaPictureEffect,
                                    LuminancePictureEffect, DuotonePictureEffect, ColorChangePictureEffect> {
  using variant::variant;
};

struct Primitive;

struct ShapeContent {
  std::string geometry;  // preset name, "custom" for custom geometry
  Path path;
  bool geometryFallback = false;  // an unknown preset drawn as a rectangle
  std::optional<Path> clip;
  bool evenOdd = false;
  std::map<std::string, float> adjustValues;  // ascending byte order of names
  std::optional<Paint> fill;
  std::optional<PrimitiveStroke> stroke;
  std::optional<PrimitiveShadow> shadow;

  bool operator==(const ShapeContent&) const = default;
};

struct ImageContent {
  std::optional<std::string> assetId;  // media part path or "pending-media:{shape id}"
  std::vector<PictureEffect> effects;
  PictureCropFractions crop;
  std::optional<PictureTiling> tile;
  std::optional<Path> path;  // clip outline of a non-rectangular picture
  bool geometryFallback = false;
  std::optional<PrimitiveStroke> stroke;
  std::optional<PrimitiveShadow> shadow;

  bool operator==(const ImageContent&) const = default;
};

struct TextBoxContent {
  std::optional<PrimitiveShadow> textShadow;
  std::optional<std::string> storyId;
  TextAnchor anchor = TextAnchor::top;
  std::vector<TextBoxParagraph> paragraphs;
  std::vector<TextLine> lines;
  bool overflow = false;

  bool operator==(const TextBoxContent&) const = default;
};

// An empty box standing for what could not be drawn ("Chart", "Diagram").
struct PlaceholderContent {
  std::optional<std::string> label;

  bool operator==(const PlaceholderContent&) const = default;
};

// A chart or a table: its summary label and its own primitives, painted in
// order inside it.
struct ChartContent {
  std::string label;
  std::vector<Primitive> primitives;

  bool operator==(const ChartContent&) const;
};
struct TableContent {
  std::string label;
  std::vector<Primitive> primitives;

  bool operator==(const TableContent&) const;
};

// Alternatives in the order of their "kind" texts: "shape", "image",
// "textBox", "placeholder", "chart", "table".
using PrimitiveContent =
    std::variant<ShapeContent, ImageContent, TextBoxContent, PlaceholderContent, ChartContent, TableContent>;

struct Primitive {
  uint32_t objectId = 0;            // the source shape's id; 0 for the background picture
  std::optional<std::string> shapeId;  // deck shape id, or an inherited shape's built id
  std::string name;                 // not written for text boxes
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  PrimitiveTransform transform;
  PrimitiveContent content;

  std::string_view kind() const;
  ShapeContent* shape() { return std::get_if<ShapeContent>(&content); }
  const ShapeContent* shape() const { return std::get_if<ShapeContent>(&content); }
  ImageContent* image() { return std::get_if<ImageContent>(&content); }
  const ImageContent* image() const { return std::get_if<ImageContent>(&content); }
  TextBoxContent* text_box() { return std::get_if<TextBoxContent>(&content); }
  const TextBoxContent* text_box() const { return std::get_if<TextBoxContent>(&content); }

  bool operator==(const Primitive&) const = default;
};

inline bool ChartContent::operator==(const ChartContent& other) const {
  return label == other.label && primitives == other.primitives;
}
inline bool TableContent::operator==(const TableContent& other) const {
  return label == other.label && primitives == other.primitives;
}

}  // namespace vmq::display

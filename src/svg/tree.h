// The vector tree of one audited picture: groups and paths with absolute
// transforms and boxes, resolved paints and clip paths; what the cost
// estimate walks and the drawing paints.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "svg/values.h"

namespace vmq::svg {

struct PathOp {
  enum Kind : uint8_t { Move, Line, Cubic, Close } kind = Move;
  double p[6] = {};  // Move/Line: x y; Cubic: x1 y1 x2 y2 x y
};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void add(double x, double y);
  void add(const Box& other);
  double width() const { return empty ? 0 : x1 - x0; }
  double height() const { return empty ? 0 : y1 - y0; }
};

struct GradientStop {
  double offset = 0;
  double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};

enum class Spread : uint8_t { Pad, Reflect, Repeat };

struct Gradient {
  bool radial = false;
  bool bbox_units = true;
  Matrix transform;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;          // linear
  double cx = 0.5, cy = 0.5, r = 0.5, fx = 0.5, fy = 0.5, fr = 0;  // radial
  Spread spread = Spread::Pad;
  std::vector<GradientStop> stops;
};

struct PaintRef {
  enum Kind : uint8_t { Color, LinearGradient, RadialGradient } kind = Color;
  double r = 0, g = 0, b = 0, a = 1;
  uint32_t gradient = 0;
};

struct FillStyle {
  PaintRef paint;
  double opacity = 1;
  bool even_odd = false;
};

enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class LineCap : uint8_t { Butt, Round, Square };

struct StrokeStyle {
  PaintRef paint;
  double opacity = 1;
  double width = 1;
  std::vector<double> dashes;
  double dash_offset = 0;
  LineJoin join = LineJoin::Miter;
  LineCap cap = LineCap::Butt;
  double miter_limit = 4;
};

struct PathNode {
  bool visible = true;
  bool anti_alias = true;
  bool stroke_first = false;
  std::optional<FillStyle> fill;
  std::optional<StrokeStyle> stroke;
  std::vector<PathOp> ops;  // in the path's own units
  Matrix transform;         // absolute, document units
  Box box;                  // absolute
  Box stroke_box;           // absolute, widened by the stroke
};

// Blend modes in the order of their keywords; Normal first.
enum class BlendMode : uint8_t {
  Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, HardLight, SoftLight, Difference,
  Exclusion, Hue, Saturation, Color, Luminosity
};

struct NodeRef {
  bool is_group = false;
  uint32_t index = 0;
};

inline constexpr uint32_t kNoClip = UINT32_MAX;

struct GroupNode {
  double opacity = 1;
  bool isolate = false;
  BlendMode blend = BlendMode::Normal;
  uint32_t clip = kNoClip;        // index into clips
  std::optional<Box> clip_rect;   // a nested viewport's clip, in absolute units
  Matrix transform;               // absolute
  Box layer_box;                  // absolute, what the children may paint
  std::vector<NodeRef> children;
};

struct ClipPathNode {
  Matrix transform;              // the clip path's own transform
  bool bbox_units = false;
  bool has_own_clip = false;
  uint32_t root_group = 0;
};

struct SvgTree {
  double width = 0, height = 0;
  std::vector<GroupNode> groups;  // groups[0] is the root
  std::vector<PathNode> paths;
  std::vector<Gradient> gradients;
  std::vector<ClipPathNode> clips;
};

}  // namespace vmq::svg

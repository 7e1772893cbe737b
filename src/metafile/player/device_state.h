// The device-context state that metafile records change, and the objects
// (pens, brushes, placeholders) they create and select.
#pragma once

#include <cstdint>
#include <optional>

#include "metafile/bytes/byte_view.h"
#include "metafile/metafile.h"

namespace vmq::metafile {

struct Pen {
  double width = 0;  // logical units
  uint32_t color = 0;  // COLORREF: red in the low byte
  bool visible = true;  // false: the null pen
};

struct Brush {
  uint32_t color = 0xFFFFFF;
  bool solid = true;  // false: the null brush
};

// Row-vector convention: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct WorldTransform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// `a` applied first, then `b`.
WorldTransform multiply_xform(const WorldTransform& a, const WorldTransform& b);

inline constexpr uint32_t kMapModeText = 1;
inline constexpr uint32_t kMapModeAnisotropic = 8;

// What a save-state record saves and a restore-state record brings back.
struct DeviceState {
  std::optional<ClipRect> clip;  // frame units
  Brush brush;
  Pen pen;
  LogicalPoint window_origin{0, 0};
  LogicalPoint window_extent{1, 1};
  LogicalPoint viewport_origin{0, 0};
  LogicalPoint viewport_extent{1, 1};
  WorldTransform world;
  uint32_t map_mode = kMapModeText;
  bool scaling = false;  // window-to-viewport scaling in force
  bool window_extent_set = false;
  bool viewport_extent_set = false;
  bool even_odd = true;  // ALTERNATE, else WINDING
  bool arc_clockwise = false;
};

struct MetafileObject {
  enum class Kind { kEmpty, kPen, kBrush, kPlaceholder };
  Kind kind = Kind::kEmpty;
  Pen pen;
  Brush brush;
};

// The metafile's frame in device space: normalised = (device - origin) / extent.
struct MetafileFrame {
  double x = 0, y = 0;
  double w = 1, h = 1;
};

}  // namespace vmq::metafile

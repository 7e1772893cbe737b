// What every conversion result must hold, whatever the input: traps
// (so the fuzzer reports it) on any breach.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "metafile/metafile.h"

namespace vmq::metafile::fuzzing {

// Traps by builtin rather than assert, so defining NDEBUG does not switch the checks off.
inline void require(bool condition) {
  if (!condition) __builtin_trap();
}

inline void check_paths(const std::optional<std::vector<MetafilePath>>& paths) {
  // Giving nothing is a valid outcome of a conversion, so there is nothing to hold it to.
  if (!paths) return;
  using drawingml::GeometryPathCommand;
  // A result that exists but holds no paths is a breach, because finish() turns an empty output
  // into nullopt. Exactly kMaxMetafilePaths paths still pass.
  require(!paths->empty() && paths->size() <= kMaxMetafilePaths);
  auto finite = [](double v) { require(std::isfinite(v)); };
  for (const MetafilePath& p : *paths) {
    require(!p.path.empty());
    require(p.fill.has_value() || p.stroke.has_value());
    if (p.stroke) finite(p.stroke->width);
    if (p.clip) {
      finite(p.clip->x0), finite(p.clip->y0), finite(p.clip->x1), finite(p.clip->y1);
      // Equal edges pass, so a clip of zero width or height is allowed; only swapped edges trap.
      require(p.clip->x0 <= p.clip->x1 && p.clip->y0 <= p.clip->y1);
    }
    for (const GeometryPathCommand& c : p.path) {
      if (const auto* m = std::get_if<GeometryPathCommand::Move>(&c.value)) {
        finite(m->x), finite(m->y);
      } else if (const auto* l = std::get_if<GeometryPathCommand::Line>(&c.value)) {
        finite(l->x), finite(l->y);
      } else if (const auto* b = std::get_if<GeometryPathCommand::Cubic>(&c.value)) {
        finite(b->cp1x), finite(b->cp1y), finite(b->cp2x), finite(b->cp2y), finite(b->x), finite(b->y);
      } else {
        require(std::holds_alternative<GeometryPathCommand::Close>(c.value));  // never a quad
      }
    }
  }
}

}  // namespace vmq::metafile::fuzzing

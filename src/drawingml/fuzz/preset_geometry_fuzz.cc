// Feeds a preset name, an aspect ratio and adjust values from the input to
// the preset dispatchers and traps on any non-finite coordinate.
//
// Input layout: one byte that either gives the length of a raw name that
// follows (below 0x80) or picks a known name (0x80 and above); eight bytes of
// aspect ratio (a little-endian double); then records of one guide-selector
// byte and eight bytes of value. Short input ends the records.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/test/preset_names.h"

namespace {

using namespace vmq::drawingml;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  bool take(size_t n, const uint8_t** out) {
    if (size - pos < n) return false;
    *out = data + pos;
    pos += n;
    return true;
  }
  bool byte(uint8_t* out) {
    const uint8_t* p;
    if (!take(1, &p)) return false;
    *out = *p;
    return true;
  }
  bool number(double* out) {
    const uint8_t* p;
    if (!take(sizeof(double), &p)) return false;
    std::memcpy(out, p, sizeof(double));
    return true;
  }
};

void check(const PathCommands& commands) {
  for (const GeometryPathCommand& c : commands) {
    std::visit(
        [](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          auto ok = [](double x) {
            if (!std::isfinite(x)) __builtin_trap();
          };
          if constexpr (std::is_same_v<T, GeometryPathCommand::Move> ||
                        std::is_same_v<T, GeometryPathCommand::Line>) {
            ok(v.x), ok(v.y);
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Quad>) {
            ok(v.cpx), ok(v.cpy), ok(v.x), ok(v.y);
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Cubic>) {
            ok(v.cp1x), ok(v.cp1y), ok(v.cp2x), ok(v.cp2y), ok(v.x), ok(v.y);
          }
        },
        c.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  uint8_t head;
  if (!in.byte(&head)) return 0;

  std::string name;
  namespace names = vmq::drawingml::testing;
  if (head >= 0x80) {
    constexpr size_t kSingle = std::size(names::kSingleOutlineNames);
    constexpr size_t kAll = kSingle + std::size(names::kMultiPathNames);
    size_t pick = (head & 0x7F) % kAll;
    name = pick < kSingle ? names::kSingleOutlineNames[pick]
                          : names::kMultiPathNames[pick - kSingle];
  } else {
    const uint8_t* raw;
    if (!in.take(head, &raw)) return 0;
    name.assign(reinterpret_cast<const char*>(raw), head);
  }

  double aspect = 1;
  in.number(&aspect);

  PresetAdjusts adjusts;
  uint8_t selector;
  double value;
  while (in.byte(&selector) && in.number(&value)) {
    std::string_view guide = names::kGuideNames[selector % std::size(names::kGuideNames)];
    adjusts[std::string(guide)] = value;
  }

  if (auto outline = preset_shape_paths(name, adjusts, aspect)) check(*outline);
  if (auto paths = preset_shape_paths_more(name, adjusts, aspect)) {
    for (const PresetSubPath& p : *paths) check(p.commands);
  }
  for (const auto& [guide, v] : preset_default_adjusts(name)) {
    if (!std::isfinite(v)) __builtin_trap();
  }
  return 0;
}

// The canonical re-writing of one attribute or property value: parsed, then
// written by our own writers in one form per kind. What cannot be read becomes
// the unreadable token; only a few conditions refuse the whole picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "svg/references.h"
#include "svg/rejection.h"

namespace vmq::svg {

enum class ValueKind : uint8_t {
  Number, MiterLimit, Paint, Color, StopColor, Reference, Keyword, Transform, DashArray, PaintOrder, ViewBox,
  AspectRatio, FontSize, PathData, Points
};

// Values other than path data and points are refused past this many bytes.
inline constexpr size_t kMaxValueBytes = 1024;

// The kind of a presentation attribute or property; nothing for any other name.
std::optional<ValueKind> attribute_value_kind(std::string_view name);

SvgRejection normalize_svg_value(ValueKind kind, std::string_view name, std::string_view value, std::string& out,
                                 const IdIndex& index);

}  // namespace vmq::svg

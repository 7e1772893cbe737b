#include "edit/shapes/shape_columns.h"

#include <array>
#include <string_view>

namespace vmq::edit {
namespace {

constexpr std::array<std::string_view, 4> kFrame = {"x", "y", "width", "height"};
constexpr std::array<std::string_view, 4> kFlags = {"rotationDeg", "flipH", "flipV", "hidden"};
constexpr std::string_view kName = "name";

bool is_one_of(std::string_view column, const auto& names) {
  for (std::string_view name : names) {
    if (column == name) return true;
  }
  return false;
}

}  // namespace

bool plain_columns_only(const std::set<std::string, std::less<>>& columns) {
  for (const auto& column : columns) {
    if (!is_one_of(column, kFrame) && !is_one_of(column, kFlags) && column != kName) return false;
  }
  return true;
}

EditStatus reread_plain_columns(const crdt::MapRef& row, const std::set<std::string, std::less<>>& columns,
                                ShapeRecord& record, bool* frame_changed) {
  *frame_changed = false;
  for (const auto& column : columns) {
    if (is_one_of(column, kFrame)) *frame_changed = true;
  }
  if (*frame_changed) {
    auto rect = read_shape_rect(row);
    if (!rect) return rect.error();
    record.x = rect->x;
    record.y = rect->y;
    record.width = rect->width;
    record.height = rect->height;
  }
  if (columns.contains(kName)) {
    auto name = map_get_required_string(row, kName);
    if (!name) return name.error();
    record.name = std::move(*name);
  }
  if (columns.contains("rotationDeg")) record.rotationDeg = map_get_number(row, "rotationDeg").value_or(0.0);
  if (columns.contains("flipH")) record.flipH = map_get_bool(row, "flipH").value_or(false);
  if (columns.contains("flipV")) record.flipV = map_get_bool(row, "flipV").value_or(false);
  if (columns.contains("hidden")) record.hidden = map_get_bool(row, "hidden").value_or(false);
  return std::nullopt;
}

}  // namespace vmq::edit

/*
 * Copies plain columns of a shape row into a record, through one reader per column group or
 * through a re-read driven by a set of column names. plain_columns_only tells whether a set holds
 * only names the re-read handles; the re-read itself passes over other names without an error.
 * Frame and name failures go back to the caller, while rotation and the flags fall back to 0 or
 * false when the lookup gives nothing.
 */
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

EditStatus read_frame_columns(const crdt::MapRef& row, ShapeRecord& record) {
  auto rect = read_shape_rect(row);
  // The record is untouched until the whole rectangle has been read.
  if (!rect) return rect.error();
  record.x = rect->x;
  record.y = rect->y;
  record.width = rect->width;
  record.height = rect->height;
  return std::nullopt;
}

EditStatus read_name_column(const crdt::MapRef& row, ShapeRecord& record) {
  auto name = map_get_required_string(row, kName);
  if (!name) return name.error();
  record.name = std::move(*name);
  return std::nullopt;
}

void read_rotation_column(const crdt::MapRef& row, ShapeRecord& record) {
  record.rotationDeg = map_get_number(row, "rotationDeg").value_or(0.0);
}
void read_flip_h_column(const crdt::MapRef& row, ShapeRecord& record) {
  record.flipH = map_get_bool(row, "flipH").value_or(false);
}
void read_flip_v_column(const crdt::MapRef& row, ShapeRecord& record) {
  record.flipV = map_get_bool(row, "flipV").value_or(false);
}
void read_hidden_column(const crdt::MapRef& row, ShapeRecord& record) {
  record.hidden = map_get_bool(row, "hidden").value_or(false);
}

// An empty set passes. {"x", "name"} passes too, while one name outside the lists makes the answer
// false.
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
    // One frame column is enough: the rectangle is read as a whole, so {"x"} also refreshes y,
    // width and height.
    if (is_one_of(column, kFrame)) *frame_changed = true;
  }
  if (*frame_changed) {
    if (auto error = read_frame_columns(row, record)) return error;
  }
  if (columns.contains(kName)) {
    if (auto error = read_name_column(row, record)) return error;
  }
  // A listed column that is gone from the row resets its field to the default.
  if (columns.contains("rotationDeg")) read_rotation_column(row, record);
  if (columns.contains("flipH")) read_flip_h_column(row, record);
  if (columns.contains("flipV")) read_flip_v_column(row, record);
  if (columns.contains("hidden")) read_hidden_column(row, record);
  return std::nullopt;
}

}  // namespace vmq::edit

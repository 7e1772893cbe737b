// Typed reads of one key of a deck document row. Rows come from peers, so
// every read checks the value's kind and range and fails with a fixed
// deck-state message instead of trusting the layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/types/types.h"
#include "edit/error/edit_error.h"
#include "pptx/model/views/shape_kind.h"

namespace vmq::edit {

struct ShapeRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const ShapeRect&) const = default;
};

using ShapeKind = pptx::ShapeKind;

std::optional<std::string> map_get_string(const crdt::MapRef& map, std::string_view key);
// The same text viewed in place (valid until the document changes), or in
// `scratch` when the document stores it in another form.
std::optional<std::string_view> map_view_string(const crdt::MapRef& map, std::string_view key,
                                                std::optional<crdt::Any>& scratch);
EditResult<std::string> map_get_required_string(const crdt::MapRef& map, std::string_view key);
std::optional<double> map_get_number(const crdt::MapRef& map, std::string_view key);
EditResult<int64_t> map_get_int(const crdt::MapRef& map, std::string_view key);
// The check map_get_int makes of a finite number found under `key`: whole
// and at most 1e15 in magnitude.
EditResult<int64_t> whole_number(double value, std::string_view key);
std::optional<bool> map_get_bool(const crdt::MapRef& map, std::string_view key);
EditResult<std::vector<std::string>> map_get_string_list(const crdt::MapRef& map, std::string_view key);
EditResult<uint32_t> map_get_source_id(const crdt::MapRef& row);
EditResult<ShapeRect> read_shape_rect(const crdt::MapRef& row);
EditResult<std::string> get_shape_geometry(const crdt::MapRef& row);
EditResult<ShapeKind> parse_shape_kind(std::string_view text);
EditStatus check_styleable_shape(const crdt::MapRef& row);

// An atomic array value of the texts, for "textStories" and "children".
crdt::Any string_list_value(const std::vector<std::string>& texts);

}  // namespace vmq::edit

// Small member writers shared by the view writers: a present value, or null.
// Their keys are the view writers' own literals, none needing an escape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/writer.h"
#include "pptx/model/graphic/graphic_frame_data.h"

namespace vmq::pptx::views_detail {

inline bool write_optional_string(json::Writer& w, std::string_view key, const std::optional<std::string>& value) {
  return w.plain_key(key) && (value ? w.string(*value) : w.null());
}

// A double that is unset or not finite is written as null.
inline bool write_optional_double(json::Writer& w, std::string_view key, const std::optional<double>& value) {
  return w.plain_key(key) && (value ? w.f64(*value) : w.null());
}

inline bool write_optional_bool(json::Writer& w, std::string_view key, const std::optional<bool>& value) {
  return w.plain_key(key) && (value ? w.boolean(*value) : w.null());
}

// "graphic" and its value, a table with every member of its own, of its
// rows and of its cells in ascending key order (other graphics as written).
bool write_graphic_key_order(json::Writer& w, const std::optional<GraphicFrameData>& graphic);

// The budgeted entry points' result: the sink error once a piece was refused.
inline std::optional<json::Error> budget_result(json::Writer& w, bool written) {
  if (written && w.ok()) return std::nullopt;
  return json::Error{json::kOverBudget, 0, 0};
}

}  // namespace vmq::pptx::views_detail

/*
 * Reads typed values from the plain entries of a row and turns bad ones into deck-state errors.
 * The readers get at an entry through one helper that avoids a copy where it can, then check its
 * kind. Numbers pass through a finite check and, where an integer is wanted, a whole-number check.
 * Optional results treat a wrong kind as absent, while the required readers report it with the
 * key's name.
 */
#include "edit/rows/row_values.h"

#include <cmath>

namespace vmq::edit {
namespace {

// Below 2^53 (about 9.007e15), so whole doubles within the limit are exact and the cast to int64_t
// cannot overflow.
constexpr double kMaxWholeMagnitude = 1e15;

// The plain value under key: in place when stored as an any (as rows are),
// else copied into `scratch`; null when absent, deleted or shared.
const crdt::Any* plain_value(const crdt::MapRef& map, std::string_view key, std::optional<crdt::Any>& scratch) {
  // The pointer leads into the map's own storage here, and into `scratch` otherwise. Callers must
  // be done with it before either changes or goes away.
  if (const crdt::Any* any = map.get_any(key)) return any;
  auto value = map.get(key);
  if (!value || value->is_shared()) return nullptr;
  scratch = std::move(value->any);
  return &*scratch;
}

// A finite float from a number or an integer entry.
std::optional<double> finite_number(const crdt::MapRef& map, std::string_view key) {
  std::optional<crdt::Any> scratch;
  const crdt::Any* any = plain_value(map, key, scratch);
  if (!any) return std::nullopt;
  double value = 0;
  if (any->kind() == crdt::Any::Kind::Number) {
    value = any->as_number();
  } else if (any->kind() == crdt::Any::Kind::Integer) {
    // An integer beyond 2^53 may be rounded here. map_get_int refuses such sizes afterwards;
    // map_get_number returns the rounded value.
    value = static_cast<double>(any->as_integer());
  } else {
    return std::nullopt;
  }
  // NaN and the infinities read as absent, so map_get_int reports them as a missing number.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string with_key(std::string_view message, std::string_view key) {
  std::string out(message);
  out += key;
  return out;
}

}  // namespace

// The view is good only as long as both `scratch` and the map's entry stay as they are.
// map_get_string returns a copy for callers that keep the text.
std::optional<std::string_view> map_view_string(const crdt::MapRef& map, std::string_view key,
                                                std::optional<crdt::Any>& scratch) {
  const crdt::Any* any = plain_value(map, key, scratch);
  if (!any || any->kind() != crdt::Any::Kind::String) return std::nullopt;
  return std::string_view(any->as_string());
}

std::optional<std::string> map_get_string(const crdt::MapRef& map, std::string_view key) {
  std::optional<crdt::Any> scratch;
  const crdt::Any* any = plain_value(map, key, scratch);
  if (!any || any->kind() != crdt::Any::Kind::String) return std::nullopt;
  return any->as_string();
}

// An entry of another kind gives the same "missing string" message as no entry.
EditResult<std::string> map_get_required_string(const crdt::MapRef& map, std::string_view key) {
  auto text = map_get_string(map, key);
  if (!text) return EditError::deck_state(with_key("missing string ", key));
  return std::move(*text);
}

std::optional<double> map_get_number(const crdt::MapRef& map, std::string_view key) {
  return finite_number(map, key);
}

// Accepts either stored form: a number 3.0 and an integer 3 both give 3, while 3.5 fails with
// "invalid integer" and the key.
EditResult<int64_t> map_get_int(const crdt::MapRef& map, std::string_view key) {
  auto value = finite_number(map, key);
  if (!value) return EditError::deck_state(with_key("missing number ", key));
  return whole_number(*value, key);
}

EditResult<int64_t> whole_number(double value, std::string_view key) {
  // Also holds for values that did not come through finite_number: NaN differs from itself, so the
  // first test catches it, and an infinity exceeds the limit. Exactly 1e15 still passes.
  if (std::trunc(value) != value || std::fabs(value) > kMaxWholeMagnitude) {
    return EditError::deck_state(with_key("invalid integer ", key));
  }
  return static_cast<int64_t>(value);
}

std::optional<bool> map_get_bool(const crdt::MapRef& map, std::string_view key) {
  std::optional<crdt::Any> scratch;
  const crdt::Any* any = plain_value(map, key, scratch);
  if (!any || any->kind() != crdt::Any::Kind::Bool) return std::nullopt;
  return any->as_bool();
}

EditResult<std::vector<std::string>> map_get_string_list(const crdt::MapRef& map, std::string_view key) {
  std::vector<std::string> out;
  std::optional<crdt::Any> scratch;
  const crdt::Any* any = plain_value(map, key, scratch);
  // Only an absent key gives the empty list. A key that holds a shared type has no plain value
  // either, but contains finds it, and it fails below as not an array.
  if (any == nullptr && !map.contains(key)) return out;
  if (any == nullptr || any->kind() != crdt::Any::Kind::Array) {
    std::string message(key);
    message += " is not an array";
    return EditError::deck_state(std::move(message));
  }
  for (const auto& element : any->as_array()) {
    // Elements of other kinds are dropped without an error, so the list can be shorter than the
    // stored array.
    if (element.kind() == crdt::Any::Kind::String) out.push_back(element.as_string());
  }
  return out;
}

EditResult<uint32_t> map_get_source_id(const crdt::MapRef& row) {
  auto value = map_get_int(row, "sourceId");
  if (!value) return value.error();
  // One comparison covers both ends: -1 becomes 18446744073709551615 as unsigned and is refused
  // with the values that are too large. 4294967295 is the largest accepted.
  if (static_cast<uint64_t>(*value) >= 4294967296ULL) {
    return EditError::deck_state("sourceId value " + std::to_string(*value) + " is outside the u32 range");
  }
  return static_cast<uint32_t>(*value);
}

EditResult<ShapeRect> read_shape_rect(const crdt::MapRef& row) {
  ShapeRect rect;
  // The two arrays pair up by index, so a change to one needs the same change in the other. The
  // first bad key in this order decides the error; negative and zero values are accepted.
  int64_t* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
  const char* keys[] = {"x", "y", "width", "height"};
  for (size_t i = 0; i < 4; ++i) {
    auto value = map_get_int(row, keys[i]);
    if (!value) return value.error();
    *fields[i] = *value;
  }
  return rect;
}

EditResult<std::string> get_shape_geometry(const crdt::MapRef& row) { return map_get_required_string(row, "geometry"); }

// The match is exact, including case, and the error ends with the text that was not recognized.
EditResult<ShapeKind> parse_shape_kind(std::string_view text) {
  if (text == "shape") return ShapeKind::shape;
  if (text == "picture") return ShapeKind::picture;
  if (text == "graphicFrame") return ShapeKind::graphicFrame;
  if (text == "group") return ShapeKind::group;
  return EditError::deck_state(with_key("unknown shape kind ", text));
}

// Compares the raw text without parse_shape_kind, so an unknown kind gets the same InvalidGeometry
// answer as a picture or group. Only a missing kind is a deck-state error.
EditStatus check_styleable_shape(const crdt::MapRef& row) {
  auto kind = map_get_required_string(row, "kind");
  if (!kind) return kind.error();
  if (*kind != "shape") {
    return EditError::with_text(EditErrorKind::InvalidGeometry, "only preset shapes support shape styling");
  }
  return std::nullopt;
}

// The writing counterpart of map_get_string_list: order and duplicates are kept, and an empty
// vector gives an empty array, not an absent value.
crdt::Any string_list_value(const std::vector<std::string>& texts) {
  crdt::AnyArray values;
  values.reserve(texts.size());
  for (const auto& text : texts) values.push_back(crdt::Any::string(text));
  return crdt::Any::array(std::move(values));
}

}  // namespace vmq::edit

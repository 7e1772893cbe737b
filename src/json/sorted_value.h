// SortedValue: a JSON value that code builds for an answer before writing
// it. Its objects keep their keys in ascending byte order whatever order
// they were put in, and putting a key again replaces its value; numbers
// remember whether they are unsigned, signed or floats. The reader's Value
// keeps text order instead; answers assembled as values use this one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/writer.h"

namespace vmq::json {

class SortedValue {
 public:
  using Array = std::vector<SortedValue>;
  using Member = std::pair<std::string, SortedValue>;
  using Object = std::vector<Member>;  // ascending keys, each once
  enum class Kind : uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

  SortedValue() = default;  // null
  static SortedValue boolean(bool b) { return SortedValue(std::in_place_type<bool>, b); }
  static SortedValue u64(uint64_t v) { return SortedValue(std::in_place_type<uint64_t>, v); }
  static SortedValue i64(int64_t v) { return SortedValue(std::in_place_type<int64_t>, v); }
  // A float that is not finite is written as null.
  static SortedValue f64(double v) { return SortedValue(std::in_place_type<double>, v); }
  static SortedValue string(std::string s) { return SortedValue(std::in_place_type<std::string>, std::move(s)); }
  static SortedValue array() { return SortedValue(std::in_place_type<Array>, Array{}); }
  static SortedValue object() { return SortedValue(std::in_place_type<Object>, Object{}); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_object() const { return kind() == Kind::Object; }
  bool is_array() const { return kind() == Kind::Array; }

  // Objects: stores `value` under `key` in its sorted place, replacing a
  // value stored there before; returns the stored value.
  SortedValue& put(std::string key, SortedValue value);
  // The value under `key`, or null when there is none (objects only).
  const SortedValue* find(std::string_view key) const;
  // Arrays: appends; returns the appended value.
  SortedValue& push(SortedValue value);

  // Accessors; calling the one of another kind is a programming error.
  bool as_bool() const { return std::get<bool>(data_); }
  uint64_t as_u64() const { return std::get<uint64_t>(data_); }
  int64_t as_i64() const { return std::get<int64_t>(data_); }
  double as_f64() const { return std::get<double>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }

  bool operator==(const SortedValue&) const = default;

 private:
  // Built in place: a variant moved in whole draws false warnings of
  // uninitialised members from some compilers.
  template <typename T>
  SortedValue(std::in_place_type_t<T> type, T value) : data_(type, std::move(value)) {}
  std::variant<std::monostate, bool, uint64_t, int64_t, double, std::string, Array, Object> data_;
};

// Writes the value compactly; false once the writer's sink refused a piece.
bool write_sorted_value(Writer& writer, const SortedValue& value);
// The compact text of the value.
std::string sorted_value_json(const SortedValue& value);

}  // namespace vmq::json

// Value: the buffered form of one JSON value. Members of an object stay in
// text order, repeated keys included; numbers keep the class the reader gave
// them (unsigned, signed, float). Union readers gather a value whole into
// this tree first and then read the chosen record from it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vmq::json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

class Value {
 public:
  enum class Kind : uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

  Value() = default;
  explicit Value(bool b) : data_(b) {}
  static Value from_u64(uint64_t v) { Value x; x.data_ = v; return x; }
  static Value from_i64(int64_t v) { Value x; x.data_ = v; return x; }
  static Value from_f64(double v) { Value x; x.data_ = v; return x; }
  explicit Value(std::string s) : data_(std::move(s)) {}
  explicit Value(Array a) : data_(std::move(a)) {}
  explicit Value(Object o) : data_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Accessors; calling the one of another kind is a programming error.
  bool as_bool() const { return std::get<bool>(data_); }
  uint64_t as_u64() const { return std::get<uint64_t>(data_); }
  int64_t as_i64() const { return std::get<int64_t>(data_); }
  double as_f64() const { return std::get<double>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // The first member named `key`, or null when there is none (objects only).
  const Value* find(std::string_view key) const;

  // How error messages name this value: "null", "boolean `true`",
  // "integer `-1`", "floating point `1.0`", "string \"x\"", "sequence", "map".
  std::string unexpected() const;

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, bool, uint64_t, int64_t, double, std::string, Array, Object> data_;
};

}  // namespace vmq::json
